#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vantor
{
// The application's look: the palette as toolkit colours and the text hooks every
// part of the window draws its labels through. The main component replaces `font`
// with the embedded display typeface at start-up; callers always go through the
// hooks, so a replaced hook takes effect everywhere.
struct Look
{
    Look();

    juce::Colour orange, violet, lilac, nearBlack, dark, darkest;
    juce::Colour violet12, violet24; // violet at alpha 0.12 and 0.24
    juce::Colour text, dimText, dimmerText;

    // A font of the given height. Default: the toolkit's default font.
    std::function<juce::Font (float height)> font;

    // One line of tracked text in the graphics' current colour. Default: drawTrackedText.
    std::function<void (juce::Graphics&, const juce::String& text, juce::Rectangle<float> area,
                        const juce::Font& font, float tracking, juce::Justification)> drawText;

    // The width drawText gives the text. Default: trackedTextWidth.
    std::function<float (const juce::String& text, const juce::Font& font, float tracking)> measure;
};

// The process-wide application look, built on first use. Message thread only.
Look& look();
}
