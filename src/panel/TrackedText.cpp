#include "panel/TrackedText.h"

#include <map>
#include <tuple>

namespace vantor
{
namespace
{
juce::GlyphArrangement layOut (const juce::String& text, const juce::Font& font)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    return glyphs;
}

float runWidth (juce::GlyphArrangement& glyphs)
{
    const int n = glyphs.getNumGlyphs();
    return glyphs.getGlyph (n - 1).getRight() - glyphs.getGlyph (0).getLeft();
}

struct Run
{
    float width = 0.0f;
    int glyphs = 0;
};

// Everything of a font that moves its glyphs, with the text.
using RunKey = std::tuple<juce::String, juce::String, juce::String, float, float, float>;

// Layout asks for the widths of the same few labels many times in one paint (every
// microphone position goes through the horn chips' widths), and laying a text out
// costs a font look-up each time. The runs measured lately are kept; a full table
// starts afresh. Message thread only, as the looks are.
Run measuredRun (const juce::String& text, const juce::Font& font)
{
    constexpr std::size_t keptRuns = 256;
    static std::map<RunKey, Run> runs;
    const RunKey key { text, font.getTypefaceName(), font.getTypefaceStyle(), font.getHeight(),
                       font.getHorizontalScale(), font.getExtraKerningFactor() };
    if (const auto found = runs.find (key); found != runs.end())
        return found->second;

    auto glyphs = layOut (text, font);
    const int n = glyphs.getNumGlyphs();
    const Run run { n == 0 ? 0.0f : runWidth (glyphs), n };
    if (runs.size() >= keptRuns)
        runs.clear();
    runs.emplace (key, run);
    return run;
}
}

float trackedTextWidth (const juce::String& text, const juce::Font& font, float tracking)
{
    const auto run = measuredRun (text, font);
    if (run.glyphs == 0)
        return 0.0f;
    return run.width + (float) (run.glyphs - 1) * tracking * font.getHeight();
}

void drawTrackedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                      const juce::Font& font, float tracking, juce::Justification justification)
{
    auto glyphs = layOut (text, font);
    const int n = glyphs.getNumGlyphs();
    if (n == 0)
        return;

    const float gap = tracking * font.getHeight();
    const float total = runWidth (glyphs) + (float) (n - 1) * gap;

    float x0 = area.getX();
    if (justification.testFlags (juce::Justification::horizontallyCentred))
        x0 = area.getX() + (area.getWidth() - total) / 2.0f;
    else if (justification.testFlags (juce::Justification::right))
        x0 = area.getRight() - total;

    const float ascent = font.getAscent();
    const float descent = font.getDescent();
    float baseline = area.getY() + area.getHeight() / 2.0f + (ascent - descent) / 2.0f;
    if (justification.testFlags (juce::Justification::top))
        baseline = area.getY() + ascent;
    else if (justification.testFlags (juce::Justification::bottom))
        baseline = area.getBottom() - descent;

    const float firstX = glyphs.getGlyph (0).getLeft();
    for (int i = 0; i < n; ++i)
        glyphs.getGlyph (i).moveBy (x0 - firstX + (float) i * gap, baseline);
    glyphs.draw (g);
}
}
