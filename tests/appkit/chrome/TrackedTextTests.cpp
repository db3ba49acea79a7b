#include "appkit/chrome/TrackedText.h"

#include "appkit/EmbeddedTypeface.h"
#include "support/ImageInk.h"

#include <gtest/gtest.h>

using namespace quorvane::appkit;
using namespace quorvane::appkit::chrome;

namespace
{
class TrackedText : public ::testing::Test
{
protected:
    // The glyph box of the text laid out without tracking.
    float plainWidth (const juce::String& text) const
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, text, 0.0f, 0.0f);
        return glyphs.getBoundingBox (0, -1, true).getWidth();
    }

    juce::Image draw (const juce::String& text, juce::Justification justification, juce::Rectangle<float> area,
                      float tracking) const
    {
        auto image = testing_support::clearImage (300, 60);
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        drawTracked (g, text, font, justification, area, tracking);
        return image;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    juce::Font font = trackedFont (sharedTypeface(), 20.0f);
};
}

TEST_F (TrackedText, FontComesFromTheTypefaceOrTheDefault)
{
    EXPECT_EQ (font.getTypefaceName(), "Michroma");
    EXPECT_FLOAT_EQ (font.getHeight(), 20.0f);
    const auto fallback = trackedFont (nullptr, 11.0f);
    EXPECT_EQ (fallback.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    EXPECT_FALSE (fallback.isBold());
    EXPECT_FLOAT_EQ (fallback.getHeight(), 11.0f);
}

TEST_F (TrackedText, WidthGrowsByOneGapBetweenEachPairOfGlyphs)
{
    // One glyph: no gap at all.
    EXPECT_FLOAT_EQ (trackedWidth ("W", font, 0.5f), plainWidth ("W"));
    EXPECT_FLOAT_EQ (trackedWidth ("", font, 0.5f), 0.0f);

    const auto small = trackedFont (sharedTypeface(), 11.0f);
    const juce::String twelve ("VERSION 1.20");
    EXPECT_NEAR (trackedWidth (twelve, small, 0.06f) - trackedWidth (twelve, small, 0.0f), 7.26f, 1e-4f);
    // The measure takes a negative tracking as given.
    EXPECT_NEAR (trackedWidth ("ABC", font, -0.1f), plainWidth ("ABC") - 4.0f, 1e-4f);
}

TEST_F (TrackedText, DrawnInkMatchesTheMeasuredWidth)
{
    const juce::String text ("ABCD");
    const auto plain = testing_support::inkBounds (draw (text, juce::Justification::left, { 10, 0, 280, 60 }, 0.0f));
    const auto spread = testing_support::inkBounds (draw (text, juce::Justification::left, { 10, 0, 280, 60 }, 0.25f));
    ASSERT_TRUE (plain && spread);
    EXPECT_NEAR (spread->getWidth() - plain->getWidth(), 3 * 0.25f * 20.0f, 1.0f);
    EXPECT_EQ (spread->getX(), plain->getX());
}

TEST_F (TrackedText, JustificationPlacesTheTextHorizontally)
{
    const juce::Rectangle<float> area (100, 10, 120, 40);
    const juce::String text ("AB");
    const auto width = trackedWidth (text, font, 0.1f);
    const auto left = testing_support::inkBounds (draw (text, juce::Justification::left, area, 0.1f));
    const auto right = testing_support::inkBounds (draw (text, juce::Justification::right, area, 0.1f));
    const auto both = testing_support::inkBounds (draw (text, juce::Justification::left | juce::Justification::right, area, 0.1f));
    const auto centred = testing_support::inkBounds (draw (text, juce::Justification::centred, area, 0.1f));
    const auto vertical = testing_support::inkBounds (draw (text, juce::Justification::top, area, 0.1f));
    ASSERT_TRUE (left && right && both && centred && vertical);

    EXPECT_NEAR (left->getX(), 100.0f, 3.0f);
    EXPECT_NEAR (right->getRight(), 220.0f, 3.0f);
    EXPECT_EQ (both->getX(), right->getX());
    EXPECT_NEAR (centred->getX(), 100.0f + 60.0f - width / 2.0f, 3.0f);
    EXPECT_EQ (vertical->getX(), centred->getX());
    // The vertical flags do not move the text.
    EXPECT_EQ (vertical->getY(), centred->getY());
    EXPECT_EQ (left->getY(), centred->getY());
}

TEST_F (TrackedText, BaselineCentresTheAscentToDescentBand)
{
    const juce::Rectangle<float> area (0, 10, 300, 40);
    const auto ink = testing_support::inkBounds (draw ("HH", juce::Justification::left, area, 0.0f));
    ASSERT_TRUE (ink);
    const auto baseline = 30.0f + (font.getAscent() - font.getDescent()) / 2.0f;
    EXPECT_NEAR ((float) ink->getBottom(), baseline, 1.0f);
}

TEST_F (TrackedText, WideTextIsNeitherClippedNorShortened)
{
    const juce::String text ("A LONG LABEL");
    const juce::Rectangle<float> area (200, 10, 60, 40);
    const auto ink = testing_support::inkBounds (draw (text, juce::Justification::right, area, 0.06f));
    ASSERT_TRUE (ink);
    EXPECT_LT ((float) ink->getX(), area.getX());
    EXPECT_NEAR ((float) ink->getRight(), area.getRight(), 3.0f);
    EXPECT_NEAR ((float) ink->getWidth(), trackedWidth (text, font, 0.06f), 4.0f);
}

TEST_F (TrackedText, NegativeTrackingDrawsAsZero)
{
    const juce::Rectangle<float> area (10, 10, 280, 40);
    const auto zero = draw ("ABC", juce::Justification::left, area, 0.0f);
    const auto negative = draw ("ABC", juce::Justification::left, area, -0.3f);
    EXPECT_EQ (testing_support::inkBounds (zero), testing_support::inkBounds (negative));
}

TEST_F (TrackedText, EmptyTextLeavesTheGraphicsUntouched)
{
    auto image = testing_support::clearImage (50, 50);
    juce::Graphics g (image);
    const juce::Font before (7.0f);
    g.setFont (before);
    drawTracked (g, {}, font, juce::Justification::centred, { 0, 0, 50, 50 }, 0.1f);
    EXPECT_EQ (g.getCurrentFont(), before);
    EXPECT_FALSE (testing_support::inkBounds (image).has_value());
    drawTracked (g, "A", font, juce::Justification::centred, { 0, 0, 50, 50 }, 0.1f);
    EXPECT_EQ (g.getCurrentFont(), font);
}
