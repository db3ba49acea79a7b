#include "panel/PickerFixture.h"

#include <cmath>

namespace
{
using namespace testing_support;
using vantor::Panel;

using CabPickerDrag = PickerTest;

PanelPoint offset (PanelPoint p, float dx, float dy)
{
    return { p.x + dx, p.y + dy };
}

PanelSetup withEq()
{
    auto s = twoMicSetup();
    s.eq.on = true;
    s.eq.highPassHz = 100.0;
    return s;
}

// Every step of a microphone drag previews; the release reports once, and the
// owner's setSetup waits until the drag is over.
TEST_F (CabPickerDrag, MicrophoneDragPreviewsEachStepAndReportsOnceAtTheEnd)
{
    select ("4x10-classic");
    const auto start = panel().micPosition (0);
    press (start);
    EXPECT_TRUE (panel().dragging);
    EXPECT_TRUE (previews.empty()) << "a press alone moves nothing";

    const PanelPoint steps[] { offset (start, 10, 0), offset (start, 20, 6), offset (start, 34, -8) };
    for (const auto p : steps)
        drag (p);
    ASSERT_EQ (previews.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
    {
        const auto expected = panel().positionForPoint (steps[i]);
        EXPECT_NEAR (previews[i].setup.micA.x, expected.x, 1e-5);
        EXPECT_NEAR (previews[i].setup.micA.y, expected.y, 1e-5);
    }
    EXPECT_TRUE (finals.empty());

    auto other = twoMicSetup();
    other.blend = 0.1f;
    select ("4x10-classic", other);
    EXPECT_EQ (panel().setup, previews.back().setup) << "setSetup is ignored during a drag";

    release (steps[2]);
    EXPECT_FALSE (panel().dragging);
    ASSERT_EQ (finals.size(), 1u);
    EXPECT_EQ (finals[0].setup, previews.back().setup);

    select ("4x10-classic", other);
    EXPECT_EQ (panel().setup, other) << "and taken after it";
}

TEST_F (CabPickerDrag, PressOnAMicrophoneWithoutMotionReportsNothing)
{
    select ("4x10-classic");
    const auto start = panel().micPosition (1);
    click (start);
    EXPECT_TRUE (previews.empty());
    EXPECT_TRUE (finals.empty());
    EXPECT_FALSE (panel().dragging);
}

TEST_F (CabPickerDrag, PositionIsHeldWithinReachOfTheDriver)
{
    select ("4x10-classic");
    const auto start = panel().micPosition (0);
    press (start);
    drag (offset (start, 2000, 0));
    release (offset (start, 2000, 0));
    ASSERT_EQ (finals.size(), 1u);
    EXPECT_NEAR (std::hypot (finals[0].setup.micA.x, finals[0].setup.micA.y), 1.1, 1e-5);
}

// Each slider maps the pointer to its value, the press point included.
TEST_F (CabPickerDrag, SlidersMapThePointerToTheirValues)
{
    select ("4x10-classic");
    move (panel().micPosition (0)); // shows A's distance slider and angle handle
    ASSERT_EQ (panel().controlMic(), 0);

    const auto o = panel().distanceSliderOrigin (0);
    press ({ o.x + 3, o.y + 40 });
    EXPECT_NEAR (panel().setup.micA.distance, std::sqrt (30.0) / 100.0, 1e-5) << "half way up the track";
    drag ({ o.x + 3, o.y - 30 });
    EXPECT_NEAR (panel().setup.micA.distance, 0.30, 1e-6);
    drag ({ o.x + 3, o.y + 200 });
    EXPECT_NEAR (panel().setup.micA.distance, 0.01, 1e-7);
    release ({ o.x + 3, o.y + 200 });
    EXPECT_EQ (previews.size(), 3u);
    EXPECT_EQ (finals.size(), 1u);

    // A sits left of the view's centre, so it leans left towards the pointer.
    move (panel().micPosition (0));
    const auto at = panel().micPosition (0);
    press (panel().micHandle (0));
    EXPECT_NEAR (panel().setup.micA.angle, 0.0, 1e-3);
    drag (offset (at, -40, -40));
    EXPECT_NEAR (panel().setup.micA.angle, 45.0, 1e-3);
    drag (offset (at, 40, -40));
    EXPECT_EQ (panel().setup.micA.angle, 0.0f);
    drag (offset (at, -60, 10));
    EXPECT_EQ (panel().setup.micA.angle, 60.0f);
    release (offset (at, -60, 10));

    const float w = (float) panel().width;
    press (centreOf (panel().shiftSliderHitRect()));
    EXPECT_EQ (panel().setup.shift, 0.0f);
    drag ({ w - 108 + 96 * 0.51f, 0 });
    EXPECT_EQ (panel().setup.shift, 0.0f) << "near the centre snaps to 0";
    drag ({ w - 108 + 96 * 0.75f, 0 });
    EXPECT_FLOAT_EQ (panel().setup.shift, 0.5f);
    drag ({ w - 200, 0 });
    EXPECT_EQ (panel().setup.shift, -1.0f);
    release ({ w - 200, 0 });

    const auto bar = panel().blendBarRect();
    press ({ bar.x + bar.w / 4, bar.y + 3 });
    EXPECT_FLOAT_EQ (panel().setup.blend, 0.25f);
    drag ({ 2000, 0 });
    EXPECT_EQ (panel().setup.blend, 1.0f);
    drag ({ 0, 0 });
    EXPECT_EQ (panel().setup.blend, 0.0f);
    release ({ 0, 0 });
}

// A filter follows the pointer sideways, switches off past the plot's edges and
// changes its slope one step per 28 px up or down (halves away from zero).
TEST_F (CabPickerDrag, FiltersSwitchOffAtThePlotEdgesAndStepTheirSlope)
{
    select ("4x10-classic", withEq());
    const auto plot = panel().plotRect();
    const float y = plot.y + plot.h - 40;
    const float highPassX = panel().filterLineX (0);

    struct Step
    {
        float x, up;
        double hz;
        int slope;
    };
    const Step highPass[] {
        { highPassX, 13, 100, 12 },
        { highPassX, 14, 100, 24 },
        { highPassX, -14, 100, 6 },
        { highPassX, 200, 100, 48 },
        { 39.0f, 0, 0, 12 },
        { 40.0f, 0, std::round (30 * std::pow (400.0, 4.0 / plot.w)), 12 }, // the lowest on the plot
        { panel().freqToX (2000), 0, 800, 12 },
    };
    press ({ highPassX, y });
    for (const auto& step : highPass)
    {
        drag ({ step.x, y - step.up });
        EXPECT_NEAR (panel().setup.eq.highPassHz, step.hz, 0.5) << step.x << ", " << step.up;
        EXPECT_EQ (panel().setup.eq.highPassSlope, step.slope) << step.x << ", " << step.up;
    }
    release ({ 0, 0 });

    const float right = plot.x + plot.w;
    press ({ right, y }); // the idle low-pass sits on the plot's right edge
    drag ({ right - 3, y });
    EXPECT_EQ (panel().setup.eq.lowPassHz, 0.0);
    drag ({ right - 4, y });
    EXPECT_GT (panel().setup.eq.lowPassHz, 11000.0);
    EXPECT_LE (panel().setup.eq.lowPassHz, 12000.0);
    drag ({ panel().freqToX (300), y });
    EXPECT_EQ (panel().setup.eq.lowPassHz, 800.0);
    release ({ 0, 0 });
    EXPECT_EQ (finals.size(), 2u);
}

// A bell follows the pointer; gains under half a decibel read flat, others are
// rounded to 0.1 dB; Q stays.
TEST_F (CabPickerDrag, BellGainsSnapToFlatAndRoundToATenth)
{
    auto s = withEq();
    s.eq.bells[1].q = 2.5;
    select ("4x10-classic", s);
    press (panel().bellHandle (1));
    const float x = panel().freqToX (1000);
    const struct
    {
        double pointerDb, gain;
    } cases[] { { 0.4, 0.0 }, { 0.46, 0.0 }, { -0.46, 0.0 }, { 0.54, 0.5 }, { -7.26, -7.3 }, { 20.0, 15.0 }, { -40.0, -15.0 } };
    for (const auto c : cases)
    {
        drag ({ x, panel().dbToY (c.pointerDb) });
        const auto& bell = panel().setup.eq.bells[1];
        EXPECT_NEAR (bell.db, c.gain, 1e-9) << c.pointerDb;
        EXPECT_NEAR (bell.hz, 1000.0, 0.5);
        EXPECT_EQ (bell.q, 2.5);
    }
    drag ({ -100, panel().dbToY (0) });
    EXPECT_EQ (panel().setup.eq.bells[1].hz, 30.0);
    release ({ 0, 0 });
}

// However the drag is lost, it ends with its final change and setSetup works again.
TEST_F (CabPickerDrag, ADragLostWithoutARegularReleaseStillEnds)
{
    struct Case
    {
        const char* name;
        bool focused;
        std::function<void()> lose;
        std::function<void()> restore;
    };
    const Case cases[] {
        { "released outside", false, [&] { release ({ -40, 900 }); }, [] {} },
        { "window lost the focus", true, [&] { picker->getPeer()->handleFocusLoss(); }, [] {} },
        { "hidden", false, [&] { picker->setVisible (false); }, [&] { picker->setVisible (true); } },
        { "taken off the screen", false, [&] { picker->removeFromDesktop(); tick (10.0); },
          [&] { picker->addToDesktop (0); } },
    };
    for (const auto& c : cases)
    {
        select ("4x10-classic");
        clearReports();
        if (c.focused)
        {
            picker->grabKeyboardFocus();
            ASSERT_TRUE (picker->hasKeyboardFocus (false)) << c.name;
        }
        const auto start = panel().micPosition (0);
        press (start);
        drag (offset (start, 12, 0));
        c.lose();
        EXPECT_FALSE (panel().dragging) << c.name;
        ASSERT_EQ (finals.size(), 1u) << c.name;
        EXPECT_EQ (finals[0].setup, previews.back().setup) << c.name;
        c.restore();

        const auto other = twoMicSetup();
        select ("4x10-classic", other);
        EXPECT_EQ (panel().setup, other) << c.name;
    }
}

// A press the window system reported, whose release went where the picker never saw
// it (another client grabbed the pointer): the timer finds the button up and ends
// the drag.
TEST_F (CabPickerDrag, ADragWhoseReleaseWentElsewhereEndsAtTheNextTick)
{
    select ("4x10-classic");
    const auto start = panel().micPosition (0);
    {
        DesktopMouse mouse (*picker);
        mouse.press ({ start.x, start.y });
        mouse.drag ({ start.x + 15, start.y });
        ASSERT_TRUE (panel().dragging);
        ASSERT_EQ (previews.size(), 1u);
        tick (20.0);
        EXPECT_FALSE (panel().dragging);
        ASSERT_EQ (finals.size(), 1u);
        EXPECT_EQ (finals[0].setup, previews.back().setup);
    }
    EXPECT_EQ (finals.size(), 1u) << "the late release reports nothing more";
    picker->addToDesktop (0); // taken off by the mouse

    // A press nothing reported (synthesised) is not watched: a tick leaves it be.
    press (start);
    drag ({ start.x + 15, start.y });
    tick (21.0);
    EXPECT_TRUE (panel().dragging);
    release ({ start.x + 15, start.y });
}
}
