#include "appkit/chrome/BrandMark.h"

#include "appkit/EmbeddedTypeface.h"
#include "appkit/LinkOpener.h"
#include "appkit/chrome/MakerLogo.h"

#include <algorithm>
#include <cmath>

namespace quorvane::appkit::chrome
{
namespace
{
constexpr float measureHeight = 100.0f;
constexpr float lineGap = 0.3f; // between the two lines, per unit of the name's height
constexpr float top = 5.0f;
constexpr int verticalMargins = 11; // 5 above the logo square, 6 below
constexpr float huge = 1e30f;

juce::String shownName (std::string_view text)
{
    return juce::String::fromUTF8 (text.data(), (int) text.size()).replace ("'", juce::String::charToString (0x2019));
}

juce::GlyphArrangement lineOf (const juce::String& text, float height)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (BrandMark::font (height), text, 0.0f, 0.0f);
    return glyphs;
}

juce::Rectangle<float> inkBounds (const juce::GlyphArrangement& glyphs)
{
    juce::Path outline;
    glyphs.createPath (outline);
    return outline.getBounds();
}

BrandMark::Run measure (const juce::String& text)
{
    const auto ink = inkBounds (lineOf (text, measureHeight));
    return { ink.getWidth(), -ink.getY(), std::max (0.0f, ink.getBottom()) };
}

bool positiveFinite (float v)
{
    return v > 0.0f && v < huge;
}

// Draws a line so that the left edge of its ink, not the glyph origin, is at x.
void drawLine (juce::Graphics& g, const juce::String& text, float height, float x, float baseline, juce::Colour colour)
{
    const auto glyphs = lineOf (text, height);
    g.setColour (colour);
    glyphs.draw (g, juce::AffineTransform::translation (x - inkBounds (glyphs).getX(), baseline));
}
}

BrandMark::BrandMark (const ProductIdentity& identity, IconPainter painter)
    : openPage ([] (const juce::URL& page) { openInBrowser (page); }),
      makerName (shownName (identity.maker)),
      productName (shownName (identity.product)),
      pageUrl (juce::String::fromUTF8 (identity.page.data(), (int) identity.page.size())),
      iconPainter (std::move (painter)),
      nameRun (measure (makerName)),
      productRun (measure (productName))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    ascenderRatio = measure (juce::String::fromUTF8 ("Hbdfhklt\xe2\x80\x99")).ascent / measureHeight;
    descenderRatio = inkBounds (lineOf ("gjpqy", measureHeight)).getBottom() / measureHeight;
}

juce::Font BrandMark::font (float height)
{
    return embeddedFont (height);
}

std::optional<BrandMark::Geometry> BrandMark::geometryFor (int height) const
{
    const float c = inset.value_or (defaultInset);
    if (! (ascenderRatio > 0.0f && descenderRatio >= 0.0f && lineFactor >= 0.9f && lineFactor < huge))
        return {};
    const float m = (ascenderRatio + descenderRatio) * lineFactor + ascenderRatio + lineGap;
    if (! (m < huge))
        return {};
    const float o = (float) (height - verticalMargins);
    if (! (o > 0.0f) || ! positiveFinite (1.0f / m))
        return {};
    const float t = o / m;

    if (! (positiveFinite (nameRun.width) && positiveFinite (productRun.width) && positiveFinite (nameRun.ascent)
           && positiveFinite (productRun.ascent) && productRun.descent >= 0.0f && productRun.descent < huge))
        return {};

    Geometry geo;
    const float ratio = nameRun.width / productRun.width;
    float f = ratio;
    if (ratio < 0.9f)
    {
        f = 0.9f;
        geo.clamp = Clamp::low;
    }
    else if (ratio > lineFactor)
    {
        f = lineFactor;
        geo.clamp = Clamp::high;
    }
    const float productHeight = t * f;

    const float nameAscent = nameRun.ascent / measureHeight;
    const float productAscent = productRun.ascent / measureHeight;
    const float stack = (nameAscent + lineGap) * t + (productAscent + productRun.descent / measureHeight) * productHeight;
    if (m * t > 1.00001f * o || stack > 1.00001f * o)
        return {};

    geo.nameHeight = t;
    geo.productHeight = productHeight;
    geo.nameWidth = nameRun.width * t / measureHeight;
    geo.productWidth = productRun.width * productHeight / measureHeight;
    const float nameBaseline = nameAscent * t + (o - stack) / 2.0f;
    geo.nameBaseline = top + nameBaseline;
    geo.productBaseline = top + nameBaseline + lineGap * t + productAscent * productHeight;
    geo.logo = { c, top, o, o };
    if (compact != 0)
    {
        geo.textX = c + o + 10.0f;
    }
    else
    {
        geo.textX = c + o + 18.0f;
        geo.icon = juce::Rectangle<float> (geo.textX + std::max (geo.nameWidth, geo.productWidth) + 18.0f, top, o, o);
    }
    return geo;
}

int BrandMark::preferredWidth (int height) const
{
    const int o = std::max (height - verticalMargins, 0);
    float extra = 0.0f;
    if (const auto geo = geometryFor (height))
        extra = std::max (geo->nameWidth, geo->productWidth) + 2.0f;
    return (int) std::ceil ((float) (compact != 0 ? o + 10 : (o + 18) * 2) + extra);
}

void BrandMark::paint (juce::Graphics& g)
{
    const auto geo = geometryFor (getHeight());
    if (! geo)
        return;

    if (const auto* logo = drawMakerLogo (logoColour))
        logo->drawWithin (g, geo->logo, juce::RectanglePlacement::centred, 1.0f);
    if (iconPainter && geo->icon)
        iconPainter (g, *geo->icon, hovered);

    const auto name = hovered ? nameHoverColour.value_or (nameColour.brighter (0.3f)) : nameColour;
    const auto product = hovered ? productHoverColour.value_or (productColour.brighter (0.3f)) : productColour;
    drawLine (g, makerName, geo->nameHeight, geo->textX, geo->nameBaseline, name);
    drawLine (g, productName, geo->productHeight, geo->textX, geo->productBaseline, product);
}

void BrandMark::mouseEnter (const juce::MouseEvent&)
{
    if (! hovered)
    {
        hovered = true;
        repaint();
    }
}

void BrandMark::mouseExit (const juce::MouseEvent&)
{
    if (hovered)
    {
        hovered = false;
        repaint();
    }
}

void BrandMark::mouseUp (const juce::MouseEvent& e)
{
    if (getLocalBounds().toFloat().contains (e.position) && openPage)
        openPage (juce::URL (pageUrl));
}
}
