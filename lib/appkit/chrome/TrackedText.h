#pragma once

#include <juce_graphics/juce_graphics.h>

// One-line labels with tracking: an extra gap of tracking x font height after every
// glyph but the last. Stateless; the chrome widgets and the version stamp wrap these
// with their own typeface, height and tracking.
namespace quorvane::appkit::chrome
{
// The typeface at that height (the framework's default font when it is empty).
juce::Font trackedFont (const juce::Typeface::Ptr& typeface, float height);

// The width drawTracked gives the text for a tracking of 0 or more: the glyph box with
// whitespace, plus (glyphs - 1) x height x tracking (a negative tracking is used as
// given here).
float trackedWidth (const juce::String& text, const juce::Font& font, float tracking);

// Draws the text on one line in the current colour: placed horizontally by the
// justification's left and right flags (right wins; neither centres), with its
// ascent-to-descent band centred vertically whatever the vertical flags say. Nothing is
// clipped or shortened; a negative tracking draws as 0; an empty text leaves the
// graphics context untouched.
void drawTracked (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                  juce::Justification justification, juce::Rectangle<float> area, float tracking);
}
