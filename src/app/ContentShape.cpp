/*
 * Holds a window to the content's aspect in two steps: the base class applies its own limits, then
 * one side is recomputed from the other.
 */
#include "app/ContentShape.h"

#include <cmath>

namespace vantor::app
{
namespace
{
// To the nearest integer, halves to even (the default rounding mode).
int nearest (double v)
{
    return int (std::nearbyint (v));
}
}

ContentShape::ContentShape (int extra, int width, int height)
    : extraHeight (extra), contentWidth (width), contentHeight (height)
{
}

void ContentShape::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                                const juce::Rectangle<int>& limits, bool top, bool left, bool bottom, bool right)
{
    juce::ComponentBoundsConstrainer::checkBounds (bounds, previous, limits, top, left, bottom, right);

    // A corner drag, or a resize with no edge flagged, also lets the width lead.
    if (left || right || ! (top || bottom))
    {
        // With content 800 x 600 and 30 extra, a width of 400 gives 300 + 30 = 330. The frame is
        // added after scaling, as it does not grow with the content.
        const int height = nearest (double (bounds.getWidth()) * contentHeight / contentWidth) + extraHeight;
        // A top corner keeps the bottom edge still: y 100 and height 500 become y 270 and height
        // 330, both ending at 600. This needs the old height, so it comes before setHeight.
        if (top)
            bounds.setY (bounds.getY() + bounds.getHeight() - height);
        bounds.setHeight (std::max (0, height));
    }
    else
    {
        bounds.setWidth (nearest (double (bounds.getHeight() - extraHeight) * contentWidth / contentHeight));
    }
}
}
