#include "panel/PickerFixture.h"

namespace
{
using namespace testing_support;
using vantor::Panel;

using CabPickerWheel = PickerTest;

PanelSetup withBell (double q = 1.0)
{
    auto s = twoMicSetup();
    s.eq.on = true;
    s.eq.highPassHz = 100.0;
    s.eq.bells[2].q = q;
    s.eq.bells[2].db = 6.0;
    return s;
}

// A wheel step previews at once; the final change follows 0.4 s after the last
// step, once.
TEST_F (CabPickerWheel, StepsPreviewAtOnceAndSettleIntoOneFinalChange)
{
    select ("4x10-classic", withBell());
    tick (50.0);
    const auto bell = panel().bellHandle (2);

    wheel (bell, 0.25f);
    ASSERT_EQ (previews.size(), 1u);
    EXPECT_DOUBLE_EQ (previews[0].setup.eq.bells[2].q, 2.0);
    EXPECT_EQ (panel().hover, (vantor::Spot { vantor::Spot::bell, -1, 2 }));
    tick (50.2);
    wheel (bell, -0.125f, true); // reversed: up
    EXPECT_DOUBLE_EQ (panel().setup.eq.bells[2].q, 2.83);
    tick (50.59);
    EXPECT_TRUE (finals.empty()) << "0.4 s counts from the last step";
    tick (50.61);
    ASSERT_EQ (finals.size(), 1u);
    EXPECT_EQ (finals[0].setup, previews.back().setup);
    tick (51.5);
    EXPECT_EQ (finals.size(), 1u);

    wheel (bell, 0.0f);
    wheel (panel().bellHandle (1) /* flat, but still a bell */, 0.0f);
    wheel (centreOf (panel().alignRect()), 0.5f);
    EXPECT_EQ (previews.size(), 2u) << "no delta, or not on a bell: nothing";
}

TEST_F (CabPickerWheel, QStaysWithinItsRange)
{
    const struct
    {
        double q;
        float dy;
        double expected;
    } cases[] { { 8.0, 0.2f, 8.0 }, { 7.0, 1.0f, 8.0 }, { 0.35, -0.2f, 0.3 }, { 0.3, -0.01f, 0.3 }, { 1.0, 0.1f, 1.32 } };
    for (const auto c : cases)
    {
        select ("4x10-classic", withBell (c.q));
        wheel (panel().bellHandle (2), c.dy);
        EXPECT_EQ (panel().setup.eq.bells[2].q, c.expected) << c.q << " by " << c.dy;
    }
}

// The wheel's last step is never lost: whatever comes before its settle time
// delivers it first.
TEST_F (CabPickerWheel, APendingStepIsDeliveredBeforeAnythingReplacesIt)
{
    struct Case
    {
        const char* name;
        std::function<void()> interrupt;
        std::size_t finals;
    };
    const Case cases[] {
        { "destroyed", [&] { picker.reset(); }, 1 },
        { "press elsewhere", [&] { click (centreOf (panel().alignRect())); }, 2 },
        { "drag starts", [&] { press (panel().micPosition (0)); }, 1 },
        { "setSetup", [&] { select ("4x10-classic", twoMicSetup()); }, 1 },
    };
    for (const auto& c : cases)
    {
        if (picker == nullptr)
            makePicker();
        select ("4x10-classic", withBell());
        clearReports();
        tick (10.0);
        wheel (panel().bellHandle (2), 0.25f);
        c.interrupt();
        ASSERT_EQ (finals.size(), c.finals) << c.name;
        EXPECT_EQ (finals[0].setup.eq.bells[2].q, 2.0) << c.name;
        if (picker != nullptr)
        {
            tick (11.0);
            EXPECT_EQ (finals.size(), c.finals) << c.name << ": delivered once";
            release ({ 0, 0 });
        }
    }
    if (picker == nullptr)
        makePicker();
    select ("4x10-classic", twoMicSetup());
}

// A double click puts a control back to its resting value.
TEST_F (CabPickerWheel, DoubleClicksResetBellsFiltersShiftAndBlend)
{
    auto s = withBell();
    s.eq.lowPassHz = 5000.0;
    s.shift = 0.4f;
    s.blend = 0.9f;
    select ("4x10-classic", s);

    doubleClick (panel().bellHandle (2));
    EXPECT_EQ (panel().setup.eq.bells[2].db, 0.0);
    const auto plot = panel().plotRect();
    doubleClick ({ panel().filterLineX (0), plot.y + plot.h - 40 });
    EXPECT_EQ (panel().setup.eq.highPassHz, 0.0);
    doubleClick ({ panel().filterLineX (1), plot.y + plot.h - 40 });
    EXPECT_EQ (panel().setup.eq.lowPassHz, 0.0);
    doubleClick (centreOf (panel().shiftSliderHitRect()));
    EXPECT_EQ (panel().setup.shift, 0.0f);
    doubleClick ({ 700, (float) panel().bandTop() - 15 });
    EXPECT_EQ (panel().setup.blend, 0.5f);
    EXPECT_EQ (finals.back().setup, panel().setup) << "each reset is a final change";

    auto single = withBell();
    single.micBOn = false;
    single.blend = 0.9f;
    select ("4x10-classic", single);
    clearReports();
    picker->mouseDoubleClick (event ({ 700, (float) panel().bandTop() - 15 }, {}, 2));
    EXPECT_EQ (panel().setup.blend, 0.9f) << "no blend bar with one microphone";
    EXPECT_TRUE (finals.empty());
}
}
