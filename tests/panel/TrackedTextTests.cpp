#include "panel/TrackedText.h"

#include "panel/ImageProbe.h"

#include <gtest/gtest.h>

namespace
{
using namespace testing_support;
using vantor::drawTrackedText;
using vantor::trackedTextWidth;

class TrackedText : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
    const juce::Font font { 20.0f };
};

TEST_F (TrackedText, MeasureAddsTheTrackingBetweenGlyphsOnly)
{
    EXPECT_EQ (trackedTextWidth ("", font, 0.5f), 0.0f);

    // Without tracking: the plain single-line width.
    EXPECT_NEAR (trackedTextWidth ("Hello", font, 0.0f), font.getStringWidthFloat ("Hello"), 0.01);

    // Tracking t widens each of the n - 1 gaps by t x height.
    const float plain = trackedTextWidth ("Hello", font, 0.0f);
    EXPECT_NEAR (trackedTextWidth ("Hello", font, 0.25f), plain + 4 * 0.25f * 20.0f, 1e-3);
    EXPECT_NEAR (trackedTextWidth ("Hello", font, -0.1f), plain - 4 * 0.1f * 20.0f, 1e-3);

    // One glyph has no gap.
    EXPECT_FLOAT_EQ (trackedTextWidth ("W", font, 0.3f), trackedTextWidth ("W", font, 0.0f));
}

// Widths are remembered between calls: each must still follow everything of the font
// that moves the glyphs, asked in any order and again.
TEST_F (TrackedText, MeasuredWidthFollowsTheFont)
{
    const juce::Font fonts[] { font, juce::Font (20.0f, juce::Font::bold), juce::Font (30.0f),
                               font.withHorizontalScale (1.5f), font.withExtraKerningFactor (0.2f),
                               juce::Font (juce::Font::getDefaultMonospacedFontName(), 20.0f, 0) };
    for (int round = 0; round < 2; ++round)
        for (const auto& f : fonts)
            EXPECT_NEAR (trackedTextWidth ("Hello", f, 0.0f), f.getStringWidthFloat ("Hello"), 0.01)
                << f.toString() << " round " << round;
}

TEST_F (TrackedText, EmptyTextDrawsNothing)
{
    const auto image = painted (100, 40, [&] (juce::Graphics& g)
    {
        g.setColour (juce::Colours::white);
        drawTrackedText (g, "", { 0, 0, 100, 40 }, font, 0.06f, juce::Justification::centred);
    });
    EXPECT_TRUE (inkBounds (image).isEmpty());
}

// Untracked, the painter must place the line exactly where the toolkit's own
// single-line text drawing places it, for every justification (also the mixed ones:
// centred wins over right, top over bottom).
TEST_F (TrackedText, UntrackedTextSitsWhereTheToolkitPutsIt)
{
    const juce::Rectangle<float> area { 13.5f, 7.25f, 170.0f, 45.0f };
    for (int flags : { 1, 2, 4, 6, 8, 9, 16, 24, 33, 34, 36, 0 })
    {
        const auto ours = painted (200, 60, [&] (juce::Graphics& g)
        {
            g.setColour (juce::Colours::white);
            drawTrackedText (g, "Tgy 4x10", area, font, 0.0f, juce::Justification (flags));
        });
        const auto theirs = painted (200, 60, [&] (juce::Graphics& g)
        {
            g.setColour (juce::Colours::white);
            g.setFont (font);
            g.drawText ("Tgy 4x10", area, juce::Justification (flags), false);
        });
        EXPECT_FALSE (inkBounds (ours).isEmpty());
        EXPECT_LE (maxDifference (ours, theirs), 2) << "justification " << flags;
    }
}

// Each gap grows by tracking x height: with 0.5 x 20 px, the last of three glyphs
// moves 20 px right when left-aligned, the first 10 px left when centred.
TEST_F (TrackedText, TrackingSpreadsTheGlyphs)
{
    const auto ink = [&] (float tracking, int flags)
    {
        return inkBounds (painted (200, 40, [&] (juce::Graphics& g)
        {
            g.setColour (juce::Colours::white);
            drawTrackedText (g, "III", { 20, 0, 160, 40 }, font, tracking, juce::Justification (flags));
        }), 128);
    };
    const auto leftPlain = ink (0.0f, 33), leftTracked = ink (0.5f, 33);
    EXPECT_EQ (leftTracked.getX(), leftPlain.getX());
    EXPECT_EQ (leftTracked.getRight(), leftPlain.getRight() + 20);

    const auto centredPlain = ink (0.0f, 36), centredTracked = ink (0.5f, 36);
    EXPECT_EQ (centredTracked.getX(), centredPlain.getX() - 10);
    EXPECT_EQ (centredTracked.getRight(), centredPlain.getRight() + 10);
    EXPECT_EQ (centredTracked.getY(), centredPlain.getY());
}
}
