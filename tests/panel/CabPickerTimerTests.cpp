#include "panel/PickerFixture.h"

namespace
{
using namespace testing_support;
using vantor::Panel;
using vantor::Spot;

class CabPickerTimer : public PickerTest
{
protected:
    // Ticks every 1/30 s from `from` up to and including `to`.
    void runClock (double from, double to)
    {
        for (double t = from; t <= to + 1e-9; t += 1.0 / 30.0)
            tick (t);
    }
};

// Hover amounts rise to 1 while the pointer is on the element and fall back to 0
// after it leaves, each at its own pace.
TEST_F (CabPickerTimer, HoverAnimationsReachOneAndFadeBack)
{
    select ("4x10-classic");
    struct Case
    {
        const char* name;
        PanelPoint on;
        std::function<float()> amount;
        double fullFade;
    };
    const Case cases[] {
        { "model row", centreOf (panel().modelRowRect (1, 2)), [&] { return panel().rowHover; }, 0.15 },
        { "back tab", centreOf (vantor::backTabRect (1)), [&] { return panel().tabHover; }, 0.12 },
        { "lower band", { 400, (float) panel().bandTop() + 100 }, [&] { return panel().bandHover; }, 0.25 },
    };
    const PanelPoint nowhere { 20, 30 };
    for (const auto& c : cases)
    {
        tick (100.0);
        move (c.on);
        runClock (100.0, 100.0 + c.fullFade * 0.5);
        EXPECT_GT (c.amount(), 0.0f) << c.name;
        EXPECT_LT (c.amount(), 1.0f) << c.name;
        runClock (100.0 + c.fullFade * 0.5, 100.0 + c.fullFade + 0.04);
        EXPECT_EQ (c.amount(), 1.0f) << c.name;
        move (nowhere);
        runClock (100.0 + c.fullFade + 0.05, 100.0 + 2 * c.fullFade + 0.1);
        EXPECT_EQ (c.amount(), 0.0f) << c.name;
        picker->setCatalogue (nullptr); // a fresh start: the clock goes back for the next case
        picker->setCatalogue (&vantor::panelCatalogue());
        panel().clock = 0.0;
        select ("4x10-classic");
    }
    EXPECT_EQ (panel().rowHovered.mic, 1);
    EXPECT_EQ (panel().rowHovered.row, 2);
    EXPECT_EQ (panel().tabHovered, 1);
}

TEST_F (CabPickerTimer, AStalledTimerAdvancesAnimationsByAtMostOneStep)
{
    select ("4x10-classic");
    tick (5.0);
    move (centreOf (panel().modelRowRect (0, 1)));
    tick (5.0);
    EXPECT_EQ (panel().rowHover, 0.0f);
    tick (6.0); // a second without ticks, as after a modal loop
    EXPECT_NEAR (panel().rowHover, 0.05 / 0.15, 1e-5);
    tick (5.5); // a clock going backwards moves nothing
    EXPECT_NEAR (panel().rowHover, 0.05 / 0.15, 1e-5);
}

// Found places: one mark per place (the better score kept), held while the search
// runs, then 1.5 s more, then fading out over a second.
TEST_F (CabPickerTimer, MarksMergeHoldAndFadeAfterTheSearch)
{
    select ("4x10-classic");
    tick (10.0);
    picker->markPlace (0.5f, 0.2f, 3.0f);
    picker->markPlace (0.5009f, 0.2009f, 5.0f);
    picker->markPlace (0.5f, 0.2011f, 1.0f);
    picker->markPlace (0.7f, 0.2f, 2.0f);
    ASSERT_EQ (panel().marks.size(), 3u);
    EXPECT_EQ (panel().marks[0].score, 5.0f);
    EXPECT_EQ (panel().marksAlpha, 1.0f);

    runClock (10.0, 15.0);
    EXPECT_EQ (panel().marksAlpha, 1.0f) << "held while the search runs";

    panel().marksHold = false; // the search ended
    panel().marksFadeStart = -1.0;
    tick (20.0);
    tick (21.49);
    EXPECT_EQ (panel().marksAlpha, 1.0f);
    tick (22.0);
    EXPECT_NEAR (panel().marksAlpha, 0.5f, 1e-5);
    EXPECT_EQ (panel().marks.size(), 3u);
    tick (22.5);
    EXPECT_EQ (panel().marksAlpha, 0.0f);
    EXPECT_TRUE (panel().marks.empty());

    picker->markPlace (0.1f, 0.1f, 1.0f); // a new search starts a new set
    picker->markPlace (0.2f, 0.1f, 1.0f);
    EXPECT_EQ (panel().marks.size(), 2u);
}

// A microphone's controls stay 0.4 s after the pointer moves away within the
// picker, but go at once when it leaves the picker.
TEST_F (CabPickerTimer, MicrophoneControlsLingerInsideAndGoAtOnceOutside)
{
    select ("4x10-classic");
    tick (30.0);
    move (panel().micPosition (1));
    EXPECT_EQ (panel().focusMic, 1);
    EXPECT_TRUE (panel().micInfoHover);

    move ({ 200, 300 });
    EXPECT_EQ (panel().focusMic, 1);
    EXPECT_FALSE (panel().micInfoHover);
    runClock (30.0, 30.38);
    EXPECT_EQ (panel().focusMic, 1);
    runClock (30.4, 30.45);
    EXPECT_EQ (panel().focusMic, -1);

    move (panel().micPosition (1));
    picker->mouseExit (event ({ -5, -5 }, {}));
    EXPECT_EQ (panel().focusMic, -1);
    EXPECT_EQ (panel().hover, Spot {});
}

// The help box opens under the pointer and stays while the pointer is on the
// button or the box; an unpinned box closes 0.3 s after it leaves both.
TEST_F (CabPickerTimer, AnUnpinnedHelpBoxClosesAfterThePointerLeaves)
{
    select ("4x10-classic");
    tick (40.0);
    move (centreOf (panel().helpButtonRect()));
    EXPECT_EQ (panel().helpSpot, 0);
    EXPECT_FALSE (panel().helpPinned);
    move (centreOf (panel().helpBoxRect()));
    runClock (40.0, 41.0);
    EXPECT_EQ (panel().helpSpot, 0) << "kept open over the box";

    move ({ 700, 100 });
    runClock (41.0, 41.28);
    EXPECT_EQ (panel().helpSpot, 0);
    runClock (41.3, 41.36);
    EXPECT_EQ (panel().helpSpot, -1);

    move (centreOf (panel().helpButtonRect()));
    click (centreOf (panel().helpBoxRect()));
    move ({ 700, 100 });
    runClock (41.4, 43.0);
    EXPECT_EQ (panel().helpSpot, 0) << "pinned by a click";
}
}
