#include "RenderFixtures.h"

#include "synth/Render.h"
#include "synth/RenderContext.h"
#include "synth/StopFlag.h"
#include "support/FinishesWithin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <utility>
#include <vector>

using namespace vantor::synth;
using render_fixtures::oneDriverCab;

namespace
{
void addRoom (Cab& cab)
{
    cab.roomWidthM = 4.0;
    cab.roomLengthM = 5.0;
    cab.roomHeightM = 2.6;
}
}

TEST (Render, CabWithoutDriversGivesExactlyNZeros)
{
    Cab cab;
    for (unsigned long n : { 512ul, 16384ul })
    {
        auto ir = render (cab, n, 0);
        ASSERT_EQ (ir.size(), n);
        for (double v : ir)
            ASSERT_EQ (v, 0.0);
    }
    addRoom (cab);
    cab.lengthMs = 1000.0; // would double N with drivers
    EXPECT_EQ (render (cab, 16384, 0), std::vector<double> (16384, 0.0));
}

TEST (Render, LengthIsCutAtTheCabLengthAndTheTransform)
{
    struct Case
    {
        const char* what;
        double lengthMs, fadeMs;
        unsigned long n;
        bool room;
        std::size_t expected;
    };
    const Case cases[] = {
        { "built-in lengths", 100.0, 15.0, 16384, false, 4800 },
        { "code defaults", 200.0, 30.0, 16384, false, 9600 },
        { "cut at N, never padded", 200.0, 30.0, 8192, false, 8192 },
        { "room tail doubles N once", 500.0, 30.0, 16384, true, 24000 },
        { "room tail doubles N twice", 1000.0, 30.0, 16384, true, 48000 },
        { "8192 is never doubled", 500.0, 30.0, 8192, true, 8192 },
        { "no length", 0.0, 30.0, 1024, false, 0 },
    };
    for (const auto& c : cases)
    {
        Cab cab = oneDriverCab();
        cab.lengthMs = c.lengthMs;
        cab.tailFadeMs = c.fadeMs;
        if (c.room)
            addRoom (cab);
        EXPECT_EQ (render (cab, c.n, 0).size(), c.expected) << c.what;
    }
}

TEST (Render, CutFadesTheTailThenTakesTheDcOutAsOneSmoothPulse)
{
    Cab cab = render_fixtures::builtInCab ("4x10-classic", render_fixtures::defaultMicA());
    ASSERT_EQ (cab.lengthMs, 100.0);
    ASSERT_EQ (cab.tailFadeMs, 15.0);
    const auto delivered = render (cab, 16384, 0);
    ASSERT_EQ (delivered.size(), 4800u);

    // Cut at 4800 samples, the last 720 faded; then the sum comes out as a sin^4
    // pulse over the whole IR, so time zero and the cut stay where they were.
    auto expected = render_fixtures::cutAndFade (render_fixtures::wholeIr (cab, 16384), 4800, 720);
    const double pi = 3.14159265358979323846;
    std::vector<double> pulse (expected.size());
    for (std::size_t n = 0; n < pulse.size(); ++n)
        pulse[n] = std::pow (std::sin (pi * (static_cast<double> (n) + 0.5) / 4800.0), 4);
    const double sum = std::accumulate (expected.begin(), expected.end(), 0.0);
    const double weight = std::accumulate (pulse.begin(), pulse.end(), 0.0);
    for (std::size_t n = 0; n < expected.size(); ++n)
        expected[n] -= sum * pulse[n] / weight;
    for (std::size_t n = 0; n < expected.size(); ++n)
        ASSERT_NEAR (delivered[n], expected[n], 1e-12 * (1.0 + std::abs (expected[n]))) << n;
}

TEST (Render, CutIrSumsToZeroWhateverItsLength)
{
    auto sumAndPeak = [] (const std::vector<double>& ir) {
        double sum = 0.0, peak = 0.0;
        for (double v : ir)
        {
            sum += v;
            peak = std::max (peak, std::abs (v));
        }
        return std::pair { sum, peak };
    };
    Cab cab = render_fixtures::builtInCab ("1x15-neo", render_fixtures::defaultMicA());
    // The cut alone leaves this box a sum of several per cent of its peak.
    const auto [cutSum, cutPeak] = sumAndPeak (render_fixtures::cutAndFade (render_fixtures::wholeIr (cab, 16384), 4800, 720));
    ASSERT_GT (std::abs (cutSum), 0.01 * cutPeak);

    for (double lengthMs : { 1.0 / 48.0, 2.0, 20.0, 100.0 })
        for (double fadeMs : { 0.0, 15.0 })
        {
            cab.lengthMs = lengthMs;
            cab.tailFadeMs = fadeMs;
            const auto ir = render (cab, 16384, 0);
            ASSERT_FALSE (ir.empty());
            const auto [sum, peak] = sumAndPeak (ir);
            EXPECT_LE (std::abs (sum), 1e-9 * peak) << lengthMs << " ms, fade " << fadeMs << " ms";
        }
}

TEST (Render, HasNoZeroFrequencyComponent)
{
    Cab cab = render_fixtures::builtInCab ("1x12-round", render_fixtures::defaultMicA());
    cab.lengthMs = 1000.0; // keep the whole transform
    cab.tailFadeMs = 0.0;
    const auto ir = render (cab, 8192, 0);
    ASSERT_EQ (ir.size(), 8192u);
    double sum = 0.0, size = 0.0;
    for (double v : ir)
    {
        sum += v;
        size += std::abs (v);
    }
    EXPECT_GT (size, 0.0);
    EXPECT_LT (std::abs (sum), 1e-12 * size);
}

TEST (Render, DirectSoundNearerThanTheConeIsKept)
{
    // Microphone at the horn mouth: the horn's sound arrives before any cone point's.
    // Time zero is the horn's arrival, so the horn shows at the very start of the IR
    // instead of wrapping round to the end of the transform and being cut away.
    auto spec = render_fixtures::defaultMicA();
    const Cab box = render_fixtures::builtInCab ("1x15-classic", spec);
    spec.x = (box.hornX - box.driverXy[0].x) / box.effectiveRadiusM;
    spec.y = (box.hornY - box.driverXy[0].y) / box.effectiveRadiusM;
    spec.distance = 0.01;
    Cab withHorn = render_fixtures::builtInCab ("1x15-classic", spec);
    ASSERT_TRUE (withHorn.hasHorn);
    Cab without = withHorn;
    without.hasHorn = false;
    // Without the horn the cone would set time zero; hold it at the horn's arrival
    // (straight out of its mouth to the microphone) so the difference is the horn alone.
    const double r = withHorn.effectiveRadiusM;
    const double mx = withHorn.driverXy[0].x + r * withHorn.micX;
    const double my = withHorn.driverXy[0].y + r * withHorn.micY;
    without.firstArrivalS = std::hypot (mx - withHorn.hornX, my - withHorn.hornY, withHorn.micDistanceM + withHorn.hornExtraDepthM) / 343.0;
    const auto a = render (withHorn, 16384, 0);
    const auto b = render (without, 16384, 0);
    ASSERT_EQ (a.size(), b.size());
    double early = 0.0, total = 0.0;
    std::size_t peak = 0;
    for (std::size_t n = 0; n < a.size(); ++n)
    {
        const double d = a[n] - b[n];
        total += d * d;
        if (n < 96)
            early += d * d;
        if (std::abs (d) > std::abs (a[peak] - b[peak]))
            peak = n;
    }
    EXPECT_LT (peak, 24u);
    EXPECT_GT (early, 0.9 * total);
}

TEST (Render, MicrophoneOnTheBaffleIsHeldOneMillimetreAway)
{
    Cab cab = oneDriverCab();
    cab.lengthMs = 20.0;
    cab.micDistanceM = 0.0;
    const auto zero = render (cab, 2048, 1);
    cab.micDistanceM = 0.001;
    const auto held = render (cab, 2048, 1);
    ASSERT_EQ (zero.size(), 960u);
    EXPECT_EQ (zero, held);
    for (double v : zero)
        ASSERT_TRUE (std::isfinite (v));
}

TEST (Render, NonFiniteResultIsReportedAsFailure)
{
    Cab cab = oneDriverCab();
    cab.diffractionTotalDb = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE (render (cab, 2048, 1).empty());
    cab = oneDriverCab();
    cab.effectiveRadiusM = std::numeric_limits<double>::infinity();
    EXPECT_TRUE (render (cab, 2048, 1).empty());
}

TEST (Render, TransformSizeThatIsNoPowerOfTwoIsRefused)
{
    const Cab cab = oneDriverCab();
    for (unsigned long n : { 0ul, 1ul, 3ul, 1000ul })
        EXPECT_TRUE (render (cab, n, 1).empty()) << n;
    EXPECT_EQ (render (cab, 2, 1).size(), 2u);
}

TEST (Render, LengthsBeyondTheModelAreCutToItsLongestOrRefused)
{
    // Only the lengths matter here: the stop flag skips the bins.
    const std::atomic<std::uint8_t> closing { 1 };
    StopScope guard (&closing);
    Cab cab = oneDriverCab();
    addRoom (cab);
    for (double length : { 1e9, 1e30 })
    {
        cab.lengthMs = length;
        const auto ir = testing_support::finishesWithin (std::chrono::seconds (60), "render",
                                                         [&] { return render (cab, 16384, 0); });
        EXPECT_EQ (ir.size(), maxRenderLength) << length;
    }
    for (double length : { std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN() })
    {
        cab.lengthMs = length;
        EXPECT_TRUE (testing_support::finishesWithin (std::chrono::seconds (60), "render",
                                                      [&] { return render (cab, 16384, 0); })
                         .empty())
            << length;
    }
}

TEST (RenderThreaded, SameForAnyWorkerCountAndEveryRepeat)
{
    for (const char* box : { "1x12-round", "4x10-classic" })
    {
        const Cab cab = render_fixtures::builtInCab (box, render_fixtures::defaultMicA());
        const auto single = render (cab, 8192, 1);
        const auto spread = render (cab, 8192, 0);
        ASSERT_FALSE (single.empty());
        EXPECT_EQ (single, spread) << box;
        EXPECT_EQ (render (cab, 8192, 0), spread) << box;
    }
}

TEST (RenderThreaded, StopKeepsTheLengthAndSkipsTheBins)
{
    const Cab cab = render_fixtures::builtInCab ("4x10-classic", render_fixtures::defaultMicA());
    const std::atomic<std::uint8_t> closing { 1 };
    std::vector<double> ir;
    {
        StopScope guard (&closing);
        ir = render (cab, 16384, 0);
    }
    ASSERT_EQ (ir.size(), 4800u);
    for (double v : ir)
        ASSERT_EQ (v, 0.0);

    const std::atomic<std::uint8_t> open { 0 };
    StopScope guard (&open);
    EXPECT_EQ (render (cab, 8192, 0), render (cab, 8192, 1));
}

TEST (RenderThreaded, ForEachBinVisitsEveryBinButZeroOnce)
{
    for (unsigned long count : { 0ul, 1ul, 2ul, 3ul, 4ul, 5ul, 1000ul, 1025ul })
        for (unsigned long single : { 0ul, 1ul })
        {
            std::vector<std::atomic<int>> visits (count);
            forEachBin (count, [&] (unsigned long i) { visits[i].fetch_add (1); }, single);
            for (unsigned long i = 0; i < count; ++i)
                ASSERT_EQ (visits[i].load(), i == 0 ? 0 : 1) << count << " " << i;
        }
}

TEST (RenderThreaded, ForEachBinPassesAnExceptionOnAfterEveryRunnerEnded)
{
    std::atomic<int> running { 0 }, finished { 0 };
    auto fn = [&] (unsigned long i) {
        running.fetch_add (1);
        if (i == 700)
            throw std::runtime_error ("bin failed");
        finished.fetch_add (1);
    };
    EXPECT_THROW (forEachBin (1001, fn, 0), std::runtime_error);
    // Nothing runs on after the call returned.
    const int seen = running.load();
    EXPECT_EQ (finished.load(), seen - 1);
    EXPECT_EQ (running.load(), seen);
}

TEST (RenderThreaded, ForEachBinStopsAtTheFlag)
{
    std::atomic<std::uint8_t> closing { 1 };
    std::atomic<int> calls { 0 };
    StopScope guard (&closing);
    forEachBin (10001, [&] (unsigned long) { calls.fetch_add (1); }, 0);
    EXPECT_EQ (calls.load(), 0);

    // Closing during a run: the runner gives up before its next bin.
    closing.store (0);
    forEachBin (10001, [&] (unsigned long) {
        if (calls.fetch_add (1) + 1 == 10)
            closing.store (1);
    }, 1);
    EXPECT_EQ (calls.load(), 10);
}
