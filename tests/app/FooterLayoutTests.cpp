/*
 * Pins down the footer's geometry in whole pixels, the monitor flags after a click on a pill, and
 * the shortening of long names. The layout tests build a FooterLayout from a size and two
 * switches, for the sample player and the input box, and compare its rectangles. Text widths are
 * measured with the panel's own look, so the expected values follow the font.
 */
#include "app/FooterLayout.h"

#include "panel/Look.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vantor::app;
using R = juce::Rectangle<int>;

namespace
{
int width (const char* text, float tracking)
{
    // Rounds to the nearest pixel, with halves going to the even number in the default rounding
    // mode.
    return (int) std::nearbyint (vantor::look().measure (text, footerFont(), tracking));
}
}

TEST (FooterLayout, At960By530EveryControlSitsInTheRowFrom501)
{
    const FooterLayout f (960, 530, true, true);
    // The strip is the lowest 34 px, 530 - 34 = 496, and the row starts 5 px below its top.
    EXPECT_EQ (f.strip, R (0, 496, 960, 34));
    EXPECT_EQ (f.open, R (8, 501, 70, 24));
    EXPECT_EQ (f.play, R (86, 501, 70, 24));
    EXPECT_EQ (f.sourceBox, R (164, 501, 197, 24));
    // This area runs from x 164 to 464 and so contains the input's, 368 to 464: a click there lies
    // in both.
    EXPECT_EQ (f.sourceHit, R (164, 501, 300, 24));
    EXPECT_EQ (f.inputBox, R (368, 501, 95, 24));
    EXPECT_EQ (f.inputHit, R (368, 501, 96, 24));
    EXPECT_EQ (f.audio, R (878, 501, 74, 24)); // ends 8 px from the right edge

    // The caption and the pills follow each other 8 and 4 px apart, each as wide as
    // its measured text and its padding.
    EXPECT_EQ (f.caption, R (480, 501, width ("BYPASS", 0.08f) + 4, 24));
    int x = f.caption.getRight() + 8;
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (f.pills[(size_t) i], R (x, 501, width (monitorPillLabels[(size_t) i], 0.06f) + 22, 24)) << i;
        x = f.pills[(size_t) i].getRight() + 4;
    }
}

TEST (FooterLayout, WithoutTheSamplePlayerOrTheInputBoxThingsMoveLeftAndWiden)
{
    const FooterLayout f (960, 530, false, false);
    EXPECT_TRUE (f.open.isEmpty());
    // Without the input box the source box fills its area but for one pixel, 299 of 300.
    EXPECT_EQ (f.sourceBox, R (8, 501, 299, 24));
    EXPECT_EQ (f.sourceHit, R (8, 501, 300, 24));
    EXPECT_TRUE (f.inputHit.isEmpty());
    // The caption starts 16 px after the source area, which ends at 8 + 300 = 308.
    EXPECT_EQ (f.caption.getX(), 324);
    // The input area keeps its 96 px at the right end of the source area: 308 - 96 = 212.
    EXPECT_EQ (FooterLayout (960, 530, false, true).inputHit, R (212, 501, 96, 24));
}

TEST (FooterLayout, ALowComponentMakesTheStripItsWholeHeight)
{
    struct Case
    {
        int height, stripTop, rowTop, rowHeight;
    };
    for (const auto& c : { Case { 30, 0, 5, 20 }, Case { 10, 0, 5, 0 }, Case { 6, 0, 5, 0 }, Case { 34, 0, 5, 24 } })
    {
        SCOPED_TRACE (c.height);
        const FooterLayout f (960, c.height, true, false);
        EXPECT_EQ (f.strip, R (0, c.stripTop, 960, std::min (c.height, 34)));
        EXPECT_EQ (f.audio.getY(), c.rowTop);
        // The row loses 5 px above and below: 30 leaves 20 and 10 leaves 0, while 6 would give -4
        // and is held at 0.
        EXPECT_EQ (f.audio.getHeight(), c.rowHeight);
    }
    // Narrower than the margins: the AUDIO pill shrinks to nothing at x 8.
    EXPECT_EQ (FooterLayout (12, 530, true, false).audio, R (8, 501, 0, 24));
}

TEST (FooterLayout, PillClicksSwitchTheMonitorFlags)
{
    // The flags say which part is left out, A first, so both set is the bypass. bothParts is false
    // when microphone B is missing.
    struct Case
    {
        const char* name;
        int pill;
        MonitorFlags before;
        bool bothParts;
        MonitorFlags after;
    };
    const Case cases[] = {
        { "A leaves A out", 0, { false, false }, true, { true, false } },
        { "B leaves B out", 1, { false, false }, true, { false, true } },
        { "A from the full bypass: A alone is left out", 0, { true, true }, true, { false, true } },
        { "A+B from A left out: the bypass", 2, { true, false }, true, { true, true } },
        { "A+B from the bypass: the mix", 2, { true, true }, true, { false, false } },
        { "A+B from B left out: the bypass", 2, { false, true }, true, { true, true } },
        { "A without microphone B: nothing", 0, { false, false }, false, { false, false } },
        { "B without microphone B: nothing", 1, { true, true }, false, { true, true } },
        { "A+B without microphone B still works", 2, { false, false }, false, { true, true } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Pills 0 and 1 flip their own flag, but only with both parts present. Pill 2 clears both
        // flags if both are set and otherwise sets both, so { true, false } becomes { true, true
        // }.
        EXPECT_EQ (afterPillClick (c.pill, c.before, c.bothParts), c.after);
    }
}

TEST (FooterLayout, ALongNameIsCutWithDotsToFitAndAShortOneIsKept)
{
    const auto font = footerFont();
    const auto measure = [&] (const juce::String& t) { return vantor::look().measure (t, font, 0.06f); };
    const juce::String name = "INPUT: A VERY LONG AUDIO INTERFACE NAME WITH MANY CHANNELS";
    const float limit = 161.0f; // the source box beside the input box, less 36 px

    const auto cut = elideToWidth (font, name, limit);
    EXPECT_TRUE (cut.endsWith ("..."));
    EXPECT_LE (measure (cut), limit);
    // Spaces before the dots are trimmed, so this is the visible part of the name.
    const auto kept = cut.dropLastCharacters (3).trimEnd();
    EXPECT_TRUE (name.startsWith (kept));
    // One more character would not have fitted.
    int n = kept.length() + 1;
    // Skips lengths that add only a space: after "INPUT: A" the next longer text is "INPUT: A V".
    while (name.substring (0, n).trimEnd() == kept)
        ++n;
    EXPECT_GT (measure (name.substring (0, n).trimEnd() + "..."), limit);

    EXPECT_EQ (elideToWidth (font, "INPUT: FAKE IN A", limit), "INPUT: FAKE IN A");
    // The dots are returned even where they are wider than the limit, so the result can exceed it.
    EXPECT_EQ (elideToWidth (font, name, 1.0f), "...");
}
