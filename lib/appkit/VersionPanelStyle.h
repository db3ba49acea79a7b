#pragma once

#include <juce_graphics/juce_graphics.h>

// The version panel's fixed colours, fonts and text measure, shared by its files.
namespace quorvane::appkit::panelstyle
{
inline const juce::Colour grey { 0xff9a9aa4 };
inline const juce::Colour dim { 0xff6f6f79 };
inline const juce::Colour faint { 0xff60606a };
inline const juce::Colour upToDateGreen { 0xff7be29a };
inline const juce::Colour failedGrey { 0xffb0b0b8 };
inline constexpr juce::uint32 defaultMarkHover = 0xffff8a3d;

// A blank, U+00B7 MIDDLE DOT and a blank.
inline const juce::String middleDot = juce::String::fromUTF8 (" \xc2\xb7 ");

// The framework's default sans-serif font at 13 px: the table and its rows.
inline juce::Font sans13()
{
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), 13.0f, juce::Font::plain);
}

// The width of the text's glyph box on one line in that font, whitespace included.
inline float measureText (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    return glyphs.getBoundingBox (0, -1, true).getWidth();
}
}
