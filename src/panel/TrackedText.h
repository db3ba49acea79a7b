#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Tracked text: one line with an extra gap of tracking x font height after every
// glyph but the last. No wrapping, no clipping to the area, no ellipsis.
namespace vantor
{
// The width of the laid-out glyph run plus the gaps; 0 for a text without glyphs.
float trackedTextWidth (const juce::String& text, const juce::Font& font, float tracking);

// Draws the text in the graphics' current colour. Horizontally centred wins over
// right, otherwise left; top wins over bottom, otherwise the ascent-to-descent band
// is centred vertically in the area.
void drawTrackedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                      const juce::Font& font, float tracking, juce::Justification justification);
}
