#include "appkit/chrome/TrackedText.h"

#include <algorithm>

namespace quorvane::appkit::chrome
{
namespace
{
juce::GlyphArrangement lineAtOrigin (const juce::String& text, const juce::Font& font)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    return glyphs;
}
}

juce::Font trackedFont (const juce::Typeface::Ptr& typeface, float height)
{
    if (typeface == nullptr)
        return juce::Font (height);
    return juce::Font (typeface).withHeight (height);
}

float trackedWidth (const juce::String& text, const juce::Font& font, float tracking)
{
    const auto glyphs = lineAtOrigin (text, font);
    const auto count = glyphs.getNumGlyphs();
    const auto box = glyphs.getBoundingBox (0, count, true);
    return box.getWidth() + (float) std::max (count - 1, 0) * font.getHeight() * tracking;
}

void drawTracked (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                  juce::Justification justification, juce::Rectangle<float> area, float tracking)
{
    if (text.isEmpty())
        return;

    g.setFont (font);
    auto glyphs = lineAtOrigin (text, font);
    const auto count = glyphs.getNumGlyphs();
    const auto step = std::max (tracking, 0.0f) * font.getHeight();
    for (int i = 1; i < count; ++i)
        glyphs.getGlyph (i).moveBy ((float) i * step, 0.0f);

    const auto box = glyphs.getBoundingBox (0, count, true);
    const auto flags = justification.getFlags();
    float x;
    if ((flags & juce::Justification::right) != 0)
        x = area.getRight() - box.getWidth();
    else if ((flags & juce::Justification::left) != 0)
        x = area.getX();
    else
        x = area.getX() + area.getWidth() / 2.0f - box.getWidth() / 2.0f;
    const auto baseline = area.getY() + area.getHeight() / 2.0f + (font.getAscent() - font.getDescent()) / 2.0f;

    glyphs.moveRangeOfGlyphs (0, count, x - box.getX(), baseline);
    glyphs.draw (g);
}
}
