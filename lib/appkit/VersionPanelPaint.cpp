// The version panel's painting: the card in the overlay, the title without a brand
// mark, the Close cross, the libraries box, the support emblem, the "copied" mark and
// the hover line.
#include "appkit/VersionPanel.h"

#include "appkit/EmbeddedTypeface.h"
#include "appkit/VersionPanelStyle.h"
#include "appkit/chrome/MakerLogo.h"

#include <algorithm>
#include <cmath>

namespace quorvane::appkit
{
namespace
{
using namespace panelstyle;

// Maps points of a 40-unit frame, centred on (20, 20), onto a square of `size`
// centred on (cx, cy).
struct Frame40
{
    float cx, cy, scale;

    Frame40 (float centreX, float centreY, float size) : cx (centreX), cy (centreY), scale (size / 40.0f) {}

    juce::Point<float> operator() (float x, float y) const { return { (x - 20.0f) * scale + cx, (y - 20.0f) * scale + cy }; }

    juce::Rectangle<float> circle (float diameter) const
    {
        return juce::Rectangle<float> (diameter * scale, diameter * scale).withCentre ({ cx, cy });
    }
};

void strokeRing (juce::Graphics& g, const Frame40& frame, float diameter, float thickness)
{
    const auto circle = frame.circle (diameter);
    g.drawEllipse (circle, thickness * frame.scale);
}
}

juce::Font VersionBadge::Panel::panelFont (float height) const
{
    return typeface != nullptr ? juce::Font (typeface).withHeight (height) : embeddedFont (height);
}

void VersionBadge::Panel::drawEmblem (juce::Graphics& g, float centreX, float centreY, float size)
{
    const Frame40 frame (centreX, centreY, size);
    g.setColour (juce::Colour (0xff0b0b11));
    g.fillEllipse (frame.circle (40.0f));
    g.setColour (juce::Colour (0xff9778ff));
    strokeRing (g, frame, 37.0f, 2.0f);

    const juce::Colour inner (0xffb9a6ff);
    g.setColour (inner);
    strokeRing (g, frame, 24.0f, 1.6f);
    constexpr float chevrons[4][6] = {
        { 16, 6, 20, 10, 24, 6 }, { 16, 34, 20, 30, 24, 34 }, { 6, 16, 10, 20, 6, 24 }, { 34, 16, 30, 20, 34, 24 },
    };
    const juce::PathStrokeType stroke (2.0f * frame.scale, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    for (const auto& c : chevrons)
    {
        juce::Path chevron;
        chevron.startNewSubPath (frame (c[0], c[1]));
        chevron.lineTo (frame (c[2], c[3]));
        chevron.lineTo (frame (c[4], c[5]));
        g.strokePath (chevron, stroke);
    }

    g.setColour (juce::Colour (0xffff8a3d));
    g.fillEllipse (frame.circle (7.0f));
}

void VersionBadge::Panel::paint (juce::Graphics& g)
{
    const auto W = (float) getWidth();
    const auto H = (float) getHeight();
    if (inOverlay)
    {
        const juce::Rectangle<float> card (1.0f, 1.0f, W - 2.0f, H - 2.0f);
        g.setColour (config.surfaceColour);
        g.fillRoundedRectangle (card, 8.0f);
        g.setColour (config.lineColour.withAlpha (0.35f));
        g.drawRoundedRectangle (card, 8.0f, 1.0f);
    }

    if (brandMark == nullptr)
        paintTitle (g);
    if (closeButton.isVisible())
        paintCloseCross (g);
    paintLibrariesBox (g);
    if (! supportEmblem.isEmpty())
        paintSupportEmblem (g);

    if (copied)
    {
        g.setColour (config.highlightColour);
        g.setFont (juce::Font (13.0f));
        g.drawText (translate (texts::copied), stampArea.reduced (10, 4), juce::Justification::bottomRight, false);
    }

    if (hoverUrl.isNotEmpty())
    {
        g.setFont (sans13());
        g.setColour (config.textColour.withAlpha (0.62f));
        g.drawText (hoverUrl, hoverArea, juce::Justification::centredLeft, true);
    }
}

void VersionBadge::Panel::paintTitle (juce::Graphics& g) const
{
    constexpr float centreY = 48.0f; // the middle of the 72 px title row
    const auto size = (float) emblemArea.getHeight();
    const auto emblemCentre = emblemArea.toFloat().getCentre();
    if (config.emblemPainter)
        config.emblemPainter (g, emblemCentre.x, emblemCentre.y, size);
    else
        drawEmblem (g, emblemCentre.x, emblemCentre.y, size);

    const auto font = panelFont (titleSize);
    g.setFont (font);
    g.setColour (titleHit.isMouseOver() ? config.textColour.brighter (0.35f) : config.textColour);
    g.drawSingleLineText (config.product, titleX, juce::roundToInt (centreY + (font.getAscent() - font.getDescent()) / 2.0f));

    if (logoArea.isEmpty())
        return;
    const auto logoX = logoArea.toFloat().getCentreX();
    if (config.logoPainter)
    {
        config.logoPainter (g, logoX, centreY, size);
    }
    else if (const auto* logo = chrome::drawMakerLogo (juce::Colours::white))
    {
        const auto square = 0.94f * size;
        logo->drawWithin (g, juce::Rectangle<float> (square, square).withCentre ({ logoX, centreY }), juce::RectanglePlacement::centred, 1.0f);
    }
}

void VersionBadge::Panel::paintCloseCross (juce::Graphics& g) const
{
    const auto box = closeButton.getBounds().toFloat();
    const auto inset = 0.3f * box.getWidth();
    g.setColour (config.textColour.withAlpha (closeButton.isOver() ? 1.0f : 0.55f));
    g.drawLine (box.getX() + inset, box.getY() + inset, box.getRight() - inset, box.getBottom() - inset, 1.6f);
    g.drawLine (box.getX() + inset, box.getBottom() - inset, box.getRight() - inset, box.getY() + inset, 1.6f);
}

void VersionBadge::Panel::paintLibrariesBox (juce::Graphics& g) const
{
    const auto box = stampArea.toFloat();
    g.setColour (juce::Colours::black.withAlpha (0.22f));
    g.fillRoundedRectangle (box, 5.0f);
    g.setColour (config.lineColour.withAlpha (0.16f));
    for (int i = 1; i < rows.size(); ++i)
    {
        const auto y = (float) (rowsTop + 18 * i);
        g.drawLine (box.getX() + 6.0f, y, box.getRight() - 6.0f, y, 1.0f);
    }
    g.setColour (config.lineColour.withAlpha (0.28f));
    g.drawRoundedRectangle (box, 5.0f, 1.0f);
}

void VersionBadge::Panel::paintSupportEmblem (juce::Graphics& g) const
{
    const float hover = supportArea.isMouseOver() ? 0.45f : 0.0f;
    const float p = std::min (std::sin (pulsePhase) * 0.5f + 0.5f + hover, 1.0f);
    const auto square = supportEmblem.toFloat();
    const auto h = square.getHeight();

    g.setColour (config.highlightColour.withAlpha (0.06f + 0.1f * p));
    g.fillEllipse (square.expanded (0.55f * h));
    g.setColour (config.highlightColour.withAlpha (0.1f + 0.14f * p));
    g.fillEllipse (square.expanded (0.22f * h));

    // A paw: the pad and four toes, in a 40-unit frame.
    struct Toe
    {
        float width, height, cx, cy, angle;
    };
    constexpr Toe parts[] = {
        { 19.0f, 14.0f, 20.0f, 26.0f, 0.0f },
        { 6.6f, 9.4f, 9.0f, 15.0f, -0.55f },
        { 6.6f, 9.4f, 31.0f, 15.0f, 0.55f },
        { 6.6f, 9.4f, 15.6f, 9.6f, -0.18f },
        { 6.6f, 9.4f, 24.4f, 9.6f, 0.18f },
    };
    const auto centre = square.getCentre();
    const float scale = h / 40.0f;
    g.setColour (config.highlightColour.withMultipliedBrightness (0.86f + 0.14f * p));
    for (const auto& part : parts)
    {
        juce::Path ellipse;
        ellipse.addEllipse (-part.width / 2.0f, -part.height / 2.0f, part.width, part.height);
        g.fillPath (ellipse, juce::AffineTransform::rotation (part.angle)
                                 .scaled (scale)
                                 .translated ((part.cx - 20.0f) * scale + centre.x, (part.cy - 20.0f) * scale + centre.y));
    }
}
}
