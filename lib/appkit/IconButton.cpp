#include "appkit/IconButton.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace quorvane::appkit
{
namespace
{
using Points = std::initializer_list<juce::Point<float>>;

struct Icon
{
    juce::Path stroked;
    juce::Path filled;
};

void addPolyline (juce::Path& path, Points points, bool closed = false)
{
    auto first = true;
    for (const auto& p : points)
    {
        if (first)
            path.startNewSubPath (p);
        else
            path.lineTo (p);
        first = false;
    }
    if (closed)
        path.closeSubPath();
}

void addTray (juce::Path& path)
{
    addPolyline (path, { { 5, 14 }, { 5, 21 }, { 19, 21 }, { 19, 14 } });
}

void addFloppy (juce::Path& path)
{
    addPolyline (path, { { 4, 4 }, { 15, 4 }, { 20, 9 }, { 20, 20 }, { 4, 20 } }, true);
    addPolyline (path, { { 8, 4 }, { 8, 8.5f }, { 14, 8.5f }, { 14, 4 } });
}

juce::Path gear()
{
    juce::Path path;
    constexpr int points = 16;
    for (int i = 0; i < points; ++i)
    {
        const auto angle = juce::MathConstants<float>::twoPi * (float) i / (float) points;
        const auto radius = i % 2 == 0 ? 10.5f : 8.0f;
        const juce::Point<float> p { 12.0f + radius * std::cos (angle), 12.0f + radius * std::sin (angle) };
        if (i == 0)
            path.startNewSubPath (p);
        else
            path.lineTo (p);
    }
    path.closeSubPath();
    path.addEllipse (8.3f, 8.3f, 7.4f, 7.4f);
    path.setUsingNonZeroWinding (false);
    return path;
}

Icon iconOf (int kind)
{
    Icon icon;
    auto& s = icon.stroked;
    switch (kind)
    {
        case 0:
            addTray (s);
            addPolyline (s, { { 12, 16 }, { 12, 4 } });
            addPolyline (s, { { 8, 8 }, { 12, 4 }, { 16, 8 } });
            break;
        case 2:
        case 3:
            s.addCentredArc (12.0f, 12.0f, 6.6f, 6.6f, 0.0f, juce::degreesToRadians (60.0f),
                             juce::degreesToRadians (345.0f), true);
            icon.filled.addTriangle (13.4793f, 4.7708f, 8.6155f, 9.801f, 6.752f, 2.8464f);
            break;
        case 4:
            icon.filled = gear();
            break;
        case 5:
            addPolyline (s, { { 4, 7 }, { 20, 7 } });
            addPolyline (s, { { 9.5f, 7 }, { 9.5f, 4.5f }, { 14.5f, 4.5f }, { 14.5f, 7 } });
            addPolyline (s, { { 6.5f, 7 }, { 7.6f, 21 }, { 16.4f, 21 }, { 17.5f, 7 } });
            for (const auto x : { 10.0f, 12.0f, 14.0f })
                addPolyline (s, { { x, 10 }, { x, 18 } });
            break;
        case 6:
            addFloppy (s);
            addPolyline (s, { { 7, 20 }, { 7, 13 }, { 17, 13 }, { 17, 20 } });
            break;
        case 7:
            addFloppy (s);
            addPolyline (s, { { 12, 12.5f }, { 12, 18.5f } });
            addPolyline (s, { { 9, 15.5f }, { 15, 15.5f } });
            break;
        case 8:
            addPolyline (s, { { 4, 8.5f }, { 4, 4 }, { 8.5f, 4 } });
            addPolyline (s, { { 4, 15.5f }, { 4, 20 }, { 8.5f, 20 } });
            addPolyline (s, { { 20, 8.5f }, { 20, 4 }, { 15.5f, 4 } });
            addPolyline (s, { { 20, 15.5f }, { 20, 20 }, { 15.5f, 20 } });
            break;
        case 9:
            addPolyline (s, { { 8.5f, 4 }, { 8.5f, 8.5f }, { 4, 8.5f } });
            addPolyline (s, { { 8.5f, 20 }, { 8.5f, 15.5f }, { 4, 15.5f } });
            addPolyline (s, { { 15.5f, 4 }, { 15.5f, 8.5f }, { 20, 8.5f } });
            addPolyline (s, { { 15.5f, 20 }, { 15.5f, 15.5f }, { 20, 15.5f } });
            break;
        default: // 1, and any kind it does not know: the download tray
            addTray (s);
            addPolyline (s, { { 12, 4 }, { 12, 16 } });
            addPolyline (s, { { 8, 12 }, { 12, 16 }, { 16, 12 } });
            break;
    }
    return icon;
}

juce::Rectangle<float> reducedBy (juce::Rectangle<float> r, float inset)
{
    return { r.getX() + inset, r.getY() + inset, std::max (0.0f, r.getWidth() - 2.0f * inset),
             std::max (0.0f, r.getHeight() - 2.0f * inset) };
}
}

IconButton::IconButton (int iconKind) : juce::Button ("icon"), kind (iconKind)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

juce::Rectangle<float> IconButton::iconArea (juce::Rectangle<float> bounds, bool isBoxed)
{
    return reducedBy (bounds, std::min (bounds.getWidth(), bounds.getHeight()) * (isBoxed ? 0.28f : 0.2f));
}

void IconButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto wash = juce::Colours::white.withAlpha ((juce::uint8) (highlighted ? 0x1e : 0x14));
    if (boxed)
    {
        const auto box = reducedBy (bounds, 0.5f);
        g.setColour (boxColour);
        g.fillRoundedRectangle (box, 4.0f);
        if (highlighted || down)
        {
            g.setColour (wash);
            g.fillRoundedRectangle (box, 4.0f);
        }
        g.setColour (iconColour.withMultipliedAlpha (isEnabled() ? 0.85f : 0.4f));
        g.drawRoundedRectangle (box, 4.0f, 1.0f);
    }
    else if (highlighted || down)
    {
        g.setColour (wash);
        g.fillRoundedRectangle (reducedBy (bounds, 1.0f), 4.0f);
    }

    const juce::Rectangle<float> grid { 0.0f, 0.0f, 24.0f, 24.0f };
    auto transform = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                         .getTransformToFit (grid, iconArea (bounds, boxed));
    if (kind == 2)
        transform = juce::AffineTransform::scale (-1.0f, 1.0f).translated (24.0f, 0.0f).followedBy (transform);

    const auto strength = ! isEnabled() ? 0.35f : highlighted ? 1.0f : 0.82f;
    const auto icon = iconOf (kind);
    g.setColour (iconColour.withMultipliedAlpha (strength));
    g.strokePath (icon.stroked, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                  transform);
    g.fillPath (icon.filled, transform);
}
}
