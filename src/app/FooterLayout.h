#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// The footer along the bottom of the main component: where each control sits, from
// the component's size and what the footer shows. Painting and clicking both ask
// these functions, so they always agree.
namespace vantor::app
{
struct FooterLayout
{
    // samplePlayer: the riffs exist, so OPEN, PLAY / STOP and the sample menu do.
    // inputBox: on live input with at least one input channel.
    FooterLayout (int width, int height, bool samplePlayer, bool inputBox);

    juce::Rectangle<int> strip;      // the bottom min(height, 34) rows
    juce::Rectangle<int> open;       // empty without the sample player
    juce::Rectangle<int> play;       // its place; shown only with something to play
    juce::Rectangle<int> sourceBox;  // as drawn
    juce::Rectangle<int> sourceHit;  // as clicked: one pixel wider than drawn
    juce::Rectangle<int> inputBox;   // as drawn; empty when there is none
    juce::Rectangle<int> inputHit;
    juce::Rectangle<int> caption;    // "BYPASS"
    std::array<juce::Rectangle<int>, 3> pills; // "A", "B", "A+B"
    juce::Rectangle<int> audio;
};

inline constexpr std::array<const char*, 3> monitorPillLabels { "A", "B", "A+B" };

// The footer's font: the application look's at 13 px.
juce::Font footerFont();

// The caption's rectangle, and pill i's, in a row at `captionX` (the caption's left).
juce::Rectangle<int> bypassLabelBounds (int captionX, int rowTop, int rowHeight);
juce::Rectangle<int> monitorPillBounds (int i, int captionRight, int rowTop, int rowHeight);

// The text cut at its end, with "...", to fit maxWidth with tracking 0.06; a text
// that fits is kept whole.
juce::String elideToWidth (const juce::Font& font, const juce::String& text, float maxWidth);

// The monitor flags after a click on pill i (0 "A", 1 "B", 2 "A+B"). "A" and "B" work
// only while the render has both microphone parts; "A+B" turns a full bypass off and
// anything else into the full bypass.
struct MonitorFlags
{
    bool aOff = false;
    bool bOff = false;

    bool operator== (const MonitorFlags&) const = default;
};

MonitorFlags afterPillClick (int pill, MonitorFlags flags, bool bothParts);
}
