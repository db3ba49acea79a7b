#pragma once

#include "panel/Palette.h"
#include "panel/UiRecords.h"

#include <cstdint>
#include <functional>

namespace vantor::ui
{
// The drawing layer's palette and text metrics. Its defaults need no font, so layout
// code and the SVG writer can measure text without the GUI toolkit; before a screen
// paint the application's look is copied in (`CabPicker::useHostLook`).
struct Look
{
    std::uint32_t orange = palette::orange;
    std::uint32_t violet = palette::violet;
    std::uint32_t lilac = palette::lilac;
    std::uint32_t nearBlack = palette::nearBlack;
    std::uint32_t dark = palette::dark;
    std::uint32_t darkest = palette::darkest;
    std::uint32_t violet12 = palette::violet12;
    std::uint32_t violet24 = palette::violet24;
    std::uint32_t text = palette::text;
    std::uint32_t dimText = palette::dimText;
    std::uint32_t dimmerText = palette::dimmerText;

    // Width of one line of text at a font height, with tracking x size between glyphs.
    // Default: every byte of the UTF-8 text is size x (0.6 + tracking) wide.
    std::function<float (const String& text, float size, float tracking)> measure = defaultMeasure;

    // The font's ascent at a height. Default: 0.8 of the height.
    std::function<float (float size)> ascent = defaultAscent;

    static float defaultMeasure (const String& text, float size, float tracking);
    static float defaultAscent (float size);
};

// The process-wide drawing look, built on first use. Message thread only.
Look& look();
}
