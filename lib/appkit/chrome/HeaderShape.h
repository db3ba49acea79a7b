#pragma once

#include <juce_graphics/juce_graphics.h>

// The shape of the header bar: a flat strip with one deeper bump, the brand blister,
// that the bar's fill and its underline both follow.
namespace quorvane::appkit::chrome
{
struct HeaderMetrics
{
    float barHeight = 34.0f;  // the flat strip, and the y of its underline
    float fullHeight = 50.0f; // the blister's depth
    // Set: the blister starts 12 px in at strip level and ramps down. Clear: it starts
    // at full depth at its left edge, hugging the window's left side.
    bool leftShoulder = false;
};

// Continues the path along the bump over [x, x + width]: down from yLine to yBump over
// a 30 px smoothstep ramp after 12 px at strip level (straight down without a
// shoulder), flat at yBump, and back up over a 30 px ramp that ends 12 px before the
// right end, which it reaches at yLine. Each ramp is 30 straight segments.
void addBumpOutline (juce::Path& path, bool shoulder, float x, float width, float yLine, float yBump);
}
