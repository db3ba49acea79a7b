#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace vantor
{
// The toolkit's software renderer builds the edge table of every filled shape over
// the bounds of the whole clip region, so a small shape in a large paint costs as
// much as the paint is tall. Limiting the clip to a box that holds all of a shape's
// ink before drawing it keeps that cost to the shape's size and leaves every pixel
// as it was. The clip (and anything else changed meanwhile) is restored when this
// goes; a box that is not finite limits nothing.
class ShapeClip
{
public:
    ShapeClip (juce::Graphics& g, juce::Rectangle<float> ink);

private:
    juce::Graphics::ScopedSaveState saved;
};

// How far a stroke of this thickness can reach beyond its path: half the thickness,
// plus the longest mitred joint the toolkit makes (three thicknesses).
inline float strokeReach (float thickness)
{
    return 3.5f * std::abs (thickness);
}
}
