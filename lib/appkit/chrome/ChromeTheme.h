#pragma once

#include <juce_graphics/juce_graphics.h>

namespace quorvane::appkit::chrome
{
// The colours, typeface and letter spacing of the header chrome. Every widget copies
// the record it is built with, so later changes to the caller's record reach no widget
// already built.
struct ChromeTheme
{
    juce::Colour background { 0xff0e1014 }; // the bar and the brand blister
    juce::Colour line { 0x12ffffff };       // the underline along the bar
    juce::Colour accent { 0xff9778ff };     // the playing register, pressed arrows
    juce::Colour highlight { 0xffff8a3d };  // edited-register and modified-preset dots, drop targets
    juce::Colour text { 0xffd8d8d8 };       // text and icons under the pointer, menu text
    juce::Colour dimText { 0x99ffffff };    // resting text and arrows, menu section headers
    juce::Colour bright { juce::Colours::white }; // the playing register's letter
    juce::Typeface::Ptr typeface;           // empty: see withResolvedTypeface
    float tracking = 0.0f;                  // extra letter spacing per unit of font height
};

// The letter spacing that goes with the embedded display typeface.
inline constexpr float displayTracking = 0.06f;

// The theme as the header bar hands it on: unchanged when it names a typeface;
// otherwise with the embedded display typeface and displayTracking, whatever tracking
// it asked for.
ChromeTheme withResolvedTypeface (ChromeTheme theme);
}
