#include "panel/ShapeClip.h"

namespace vantor
{
ShapeClip::ShapeClip (juce::Graphics& g, juce::Rectangle<float> ink) : saved (g)
{
    if (! ink.isFinite())
        return;
    // A pixel of margin for the antialiased edge; the clip's own bounds keep huge
    // boxes within integer range.
    const auto box = ink.expanded (1.0f).getIntersection (g.getClipBounds().toFloat());
    g.reduceClipRegion (box.getSmallestIntegerContainer());
}
}
