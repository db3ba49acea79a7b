#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vantor
{
// Draws the named microphone picture (`iconSvg`) recoloured in `colour`, scaled
// uniformly to fit its 36 x 96 view box into the area and centred there, rotated by
// `angle` radians (clockwise) about the pivot. The recoloured picture comes from the
// icon cache (IconCache.h). Nothing is drawn for an unknown name, for an area without
// size, or when a number is not finite. Message thread only.
void drawMicIcon (juce::Graphics& g, const juce::String& name, juce::Colour colour,
                  juce::Rectangle<float> area, float angle, juce::Point<float> pivot);

// Replaces every plain black fill and stroke of the tree (any alpha) by `colour` with
// its alpha multiplied by the old alpha. Other colours, gradients and images stay.
void recolourBlack (juce::Drawable& drawable, juce::Colour colour);
}
