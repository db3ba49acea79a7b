/*
 * Steps settledZoom through made-up times and window sizes to check when a waiting zoom is
 * released. The caller owns the pending zoom, the last size seen and its time, and must pass the
 * same three to every call.
 */
#include "app/SettledZoom.h"

#include <gtest/gtest.h>

using vantor::app::settledZoom;

// The timer's ticks, 1/30 s apart, while a zoom chosen in full screen waits.
TEST (SettledZoom, AppliesOnceTheWindowHasLeftFullScreenAndKeptItsSizeForHalfASecond)
{
    double pending = 1.5, seenAt = 0.0;
    std::array<std::int32_t, 2> seen {};
    const double tick = 1.0 / 30.0;
    double now = 100.0;

    // Still in full screen: nothing, however long.
    for (int i = 0; i < 30; ++i, now += tick)
        EXPECT_FALSE (settledZoom (pending, seen, seenAt, { 1920, 1080 }, now, true));

    // Leaving full screen, the window manager animates the size down.
    for (const int w : { 1600, 1200, 961, 960 })
    {
        EXPECT_FALSE (settledZoom (pending, seen, seenAt, { w, 530 }, now, false));
        now += tick;
    }
    // The loop has already moved now on by one tick, so one step back gives the time 960 was first
    // seen.
    const double settledSince = now - tick;
    std::optional<double> applied;
    double appliedAt = 0.0;
    for (int i = 0; i < 30 && ! applied; ++i, now += tick)
        if ((applied = settledZoom (pending, seen, seenAt, { 960, 530 }, now, false)))
            appliedAt = now;
    ASSERT_TRUE (applied.has_value());
    EXPECT_EQ (*applied, 1.5);
    EXPECT_GE (appliedAt - settledSince, 0.5);
    // The zoom comes on the first tick at or after half a second, so it is less than one tick
    // late.
    EXPECT_LT (appliedAt - settledSince, 0.5 + tick);
    EXPECT_EQ (pending, 0.0);
    EXPECT_FALSE (settledZoom (pending, seen, seenAt, { 960, 530 }, now + 5.0, false)); // applied once
}

TEST (SettledZoom, AChangeOfHeightAloneRestartsTheWait)
{
    double pending = 2.0, seenAt = 0.0;
    std::array<std::int32_t, 2> seen {};
    EXPECT_FALSE (settledZoom (pending, seen, seenAt, { 960, 530 }, 10.0, false));
    EXPECT_FALSE (settledZoom (pending, seen, seenAt, { 960, 531 }, 10.4, false));
    // 0.6 s have passed since the first size, but only 0.2 s since the height changed at 10.4; the
    // wait ends at 10.9.
    EXPECT_FALSE (settledZoom (pending, seen, seenAt, { 960, 531 }, 10.6, false));
    EXPECT_EQ (settledZoom (pending, seen, seenAt, { 960, 531 }, 10.9, false), 2.0);
}
