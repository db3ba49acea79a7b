#include "panel/SpectrumAnalyser.h"

#include "panel/SpectrumSignals.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

using vantor::SpectrumAnalyser;
using namespace spectrum_test;

namespace
{
constexpr double rate = 48000.0;
constexpr float floorDb = -200.0f;
const double bandEdge = std::exp2 (1.0 / 48.0); // a band runs from f / e to f · e
const double threeDb = 10.0 * std::log10 (2.0);

// An analyser with its own tap, fed snapshots as the tap's writer publishes them.
struct Fixture
{
    explicit Fixture (std::vector<float> frequencies = displayGrid(), double sampleRate = rate)
        : analyser (std::move (frequencies))
    {
        tap.sampleRate = sampleRate;
    }

    bool take (const std::vector<float>& samples, int newSamples = snapshotLength)
    {
        publish (tap, samples, newSamples);
        return analyser.tick (tap, out);
    }

    bool idle() { return analyser.tick (tap, out); }

    AnalysisTap tap;
    SpectrumAnalyser analyser;
    std::vector<float> out;
};

std::vector<float> scaled (std::vector<float> x, float gain)
{
    for (auto& v : x)
        v *= gain;
    return x;
}

// Every point of `actual` lies `shiftDb` above `reference`, or at the floor where
// that would be below it.
void expectShifted (const std::vector<float>& reference, const std::vector<float>& actual, double shiftDb,
                    double tolerance = 0.01)
{
    ASSERT_EQ (actual.size(), reference.size());
    for (std::size_t j = 0; j < actual.size(); ++j)
    {
        if (reference[j] + shiftDb < floorDb + tolerance)
        {
            ASSERT_LE (actual[j], floorDb + tolerance) << "point " << j;
        }
        else
        {
            ASSERT_NEAR (actual[j] - reference[j], shiftDb, tolerance) << "point " << j;
        }
    }
}

void expectAllAtFloor (const std::vector<float>& out)
{
    for (std::size_t j = 0; j < out.size(); ++j)
        ASSERT_EQ (out[j], floorDb) << "point " << j;
}

void expectAllAudible (const std::vector<float>& out)
{
    for (std::size_t j = 0; j < out.size(); ++j)
        ASSERT_GT (out[j], -150.0f) << "point " << j;
}

std::size_t loudestPoint (const std::vector<float>& out)
{
    return (std::size_t) (std::max_element (out.begin(), out.end()) - out.begin());
}

// Power fractions of a sine that sits on the centre of bin k of a Hann-windowed FFT:
// 2/3 of its power in bin k and 1/6 in each neighbour. The analyser's power scale,
// 4 / (N Σw²), makes the three add up to the squared amplitude.
constexpr double centreBinShare = 2.0 / 3.0;
constexpr double neighbourShare = 1.0 / 6.0;
}

TEST (SpectrumAnalyser, FirstSnapshotIsTakenWholeThenEachMovesAQuarterOfTheWay)
{
    Fixture a;
    const auto x = noise (0.1f, 1);
    const auto doubled = scaled (x, 2.0f); // four times the power in every bin

    ASSERT_TRUE (a.take (x));
    const auto first = a.out;
    expectAllAudible (first);

    ASSERT_TRUE (a.take (x));
    expectShifted (first, a.out, 0.0);

    // Smoothed power after n snapshots of the step: 4 − 3 · 0.75^n times the first.
    for (int n = 1; n <= 3; ++n)
    {
        SCOPED_TRACE (n);
        ASSERT_TRUE (a.take (doubled));
        expectShifted (first, a.out, 10.0 * std::log10 (4.0 - 3.0 * std::pow (0.75, n)));
    }

    // A reset forgets the history: the next snapshot is taken whole again.
    a.analyser.reset();
    ASSERT_TRUE (a.take (doubled));
    expectShifted (first, a.out, 10.0 * std::log10 (4.0));
}

TEST (SpectrumAnalyser, WithoutNewDataHoldsFifteenTicksThenFallsThreeDbPerTick)
{
    // A snapshot of another length than the largest FFT counts as no new data.
    for (const bool otherOrder : { false, true })
    {
        SCOPED_TRACE (otherOrder ? "snapshots of order 13" : "no snapshots");
        Fixture a;
        ASSERT_TRUE (a.take (noise (0.1f, 2)));
        const auto level = a.out;
        const auto loud = sine (0.9, 1000.0, rate);
        auto idleTick = [&]
        {
            if (otherOrder)
                publish (a.tap, loud, snapshotLength, AnalysisTap::sizeOrder - 1);
            const bool changed = a.analyser.tick (a.tap, a.out);
            EXPECT_FALSE (a.tap.buffer->ready.load());
            return changed;
        };

        for (int t = 1; t <= 15; ++t)
        {
            SCOPED_TRACE (t);
            ASSERT_TRUE (idleTick());
            expectShifted (level, a.out, 0.0, 0.0);
        }
        for (int t = 1; t <= 3; ++t)
        {
            SCOPED_TRACE (t);
            ASSERT_TRUE (idleTick());
            expectShifted (level, a.out, -threeDb * t);
        }

        // Down to the floor in finite time, then nothing changes any more.
        int ticks = 0;
        while (idleTick())
            ASSERT_LT (++ticks, 300);
        EXPECT_GT (ticks, 20);
        ASSERT_EQ (a.out.size(), level.size());
        expectAllAtFloor (a.out);
        a.out.assign (3, 7.0f);
        EXPECT_FALSE (idleTick());
        EXPECT_EQ (a.out, std::vector<float> (3, 7.0f));
    }
}

TEST (SpectrumAnalyser, SilenceIsShownOnceThenChangesNothing)
{
    const std::vector<float> zeros ((std::size_t) snapshotLength, 0.0f);
    const std::vector<float> untouched (2, 7.0f);

    // Right after construction an all-zero snapshot is analysed and shown.
    Fixture a;
    ASSERT_TRUE (a.take (zeros));
    ASSERT_EQ (a.out.size(), 360u);
    expectAllAtFloor (a.out);

    // Then neither silence nor the lack of data changes anything, but each snapshot
    // is still consumed so that the audio thread can publish the next one.
    a.out = untouched;
    EXPECT_FALSE (a.take (zeros));
    EXPECT_FALSE (a.tap.buffer->ready.load());
    EXPECT_FALSE (a.idle());
    EXPECT_EQ (a.out, untouched);

    ASSERT_TRUE (a.take (noise (0.1f, 3)));
    ASSERT_EQ (a.out.size(), 360u);
    expectAllAudible (a.out);

    // Without any snapshot the first tick shows the floor, and the next does nothing.
    Fixture b;
    ASSERT_TRUE (b.idle());
    ASSERT_EQ (b.out.size(), 360u);
    expectAllAtFloor (b.out);
    b.out = untouched;
    EXPECT_FALSE (b.idle());
    EXPECT_EQ (b.out, untouched);
}

TEST (SpectrumAnalyser, FrequenciesTheTapCannotCarryReadTheFloor)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Point
    {
        float f;
        bool shown;
    };
    const std::vector<Point> points { { 1000.0f, true },   { 24000.0f, true }, { 24000.5f, false },
                                      { 30000.0f, false }, { 0.0f, false },    { -50.0f, false },
                                      { nan, false },      { inf, false } };
    std::vector<float> frequencies;
    for (const auto& p : points)
        frequencies.push_back (p.f);

    Fixture a (frequencies);
    a.out.assign (3, 7.0f);
    ASSERT_TRUE (a.take (noise (0.5f, 4)));
    ASSERT_EQ (a.out.size(), points.size());
    for (std::size_t j = 0; j < points.size(); ++j)
    {
        SCOPED_TRACE (points[j].f);
        if (points[j].shown)
            EXPECT_GT (a.out[j], -150.0f);
        else
            EXPECT_EQ (a.out[j], floorDb);
    }

    // A tap without a usable sample rate shows nothing.
    for (const double badRate : { 0.0, -48000.0, (double) nan, (double) inf })
    {
        SCOPED_TRACE (badRate);
        Fixture b (frequencies, badRate);
        ASSERT_TRUE (b.take (noise (0.5f, 4)));
        expectAllAtFloor (b.out);
    }
}

TEST (SpectrumAnalyser, TiltIsFourAndAHalfDbPerOctaveAboutOneKilohertz)
{
    // At 16 kHz each of these frequencies lies on a bin centre of the FFT size that
    // reads it, inside a band more than three bins wide: the band holds the sine's
    // whole power, A², and the reading differs from 20 log10 A by the tilt alone.
    struct Case
    {
        double f, tiltDb;
    };
    const double amplitude = 0.25;
    for (const auto& c : { Case { 500.0, -4.5 }, Case { 1000.0, 0.0 }, Case { 2000.0, 4.5 } })
    {
        SCOPED_TRACE (c.f);
        Fixture a ({ (float) c.f }, 16000.0);
        ASSERT_TRUE (a.take (sine (amplitude, c.f, 16000.0)));
        EXPECT_NEAR (a.out[0], 20.0 * std::log10 (amplitude) + c.tiltDb, 0.02);
    }
}

TEST (SpectrumAnalyser, BandsNarrowerThanABinReadTheBinPowerWiderOnesTheirSum)
{
    // A sine on the centre of bin k of the 16384-point FFT, read at exactly its
    // frequency. The band spans W = k (e − 1/e) bins, under one below about 101 Hz at
    // 48 kHz: there the reading is the power of bin k alone; above, it is the power the
    // band covers, bin k and W − 1 bins' worth of its two neighbours.
    const double binHz = rate / snapshotLength;
    const double amplitude = 0.5;
    for (const int k : { 20, 34, 60, 120 })
    {
        SCOPED_TRACE (k);
        const double f = k * binHz;
        const double width = k * (bandEdge - 1.0 / bandEdge);
        const double share = width < 1.0 ? centreBinShare
                                         : std::min (1.0, centreBinShare + (width - 1.0) * neighbourShare);
        Fixture a ({ (float) f });
        ASSERT_TRUE (a.take (sine (amplitude, f, rate)));
        EXPECT_NEAR (a.out[0], 10.0 * std::log10 (amplitude * amplitude * share) + tiltDb (f), 0.02);
    }
}

TEST (SpectrumAnalyser, BinsAtDcAndHalfTheRateCountOnce)
{
    // A constant c, or c with alternating sign, puts (c Σw)² into the bin at DC, or at
    // half the rate, and a quarter of that into its one neighbour. With Σw = (n − 1)/2
    // and Σw² = 3(n − 1)/8 for this window, the scale 4 / (n Σw²) gives the bin
    // 8c²(n − 1) / 3n: twice its power, as for every bin with a mirrored half.
    const float c = 0.3f;
    auto binPower = [c] (double n) { return 8.0 * c * c * (n - 1.0) / (3.0 * n); };

    // At 0.2 Hz the band is a sliver of the 16384-point FFT's DC bin, which holds no
    // mirrored half: its power counts once.
    Fixture dc ({ 0.2f });
    ASSERT_TRUE (dc.take (std::vector<float> ((std::size_t) snapshotLength, c)));
    EXPECT_NEAR (dc.out[0], 10.0 * std::log10 (binPower (snapshotLength) / 2.0) + tiltDb (0.2), 0.02);

    // At 24 kHz the band of the 1024-point FFT ends half-way through the top bin: it
    // holds half of that bin and all of its neighbour.
    std::vector<float> alternating ((std::size_t) snapshotLength);
    for (std::size_t k = 0; k < alternating.size(); ++k)
        alternating[k] = k % 2 == 0 ? c : -c;
    Fixture top ({ 24000.0f });
    ASSERT_TRUE (top.take (alternating));
    EXPECT_NEAR (top.out[0], 10.0 * std::log10 ((0.5 + 0.25) * binPower (1024)) + tiltDb (24000.0), 0.02);
}

TEST (SpectrumAnalyser, SineAtADisplayFrequencyPeaksThereAtItsPower)
{
    // Parseval: the positive-frequency half of a windowed sine of amplitude A holds
    // (A/2)² N Σw², which the power scale 4 / (N Σw²) turns into A². Where a band is
    // a few bins wide it holds nearly all of that; the points span all three FFT sizes
    // and both crossfades.
    const auto grid = displayGrid();
    const double amplitude = 0.5;
    for (const std::size_t j : { 150u, 190u, 200u, 230u, 260u, 300u, 330u, 359u })
    {
        SCOPED_TRACE (grid[j]);
        Fixture a (grid);
        ASSERT_TRUE (a.take (sine (amplitude, grid[j], rate)));
        EXPECT_EQ (loudestPoint (a.out), j);
        EXPECT_NEAR (a.out[j], 20.0 * std::log10 (amplitude) + tiltDb (grid[j]), 0.5);
    }
}

TEST (SpectrumAnalyser, FramesCoverTheNewSamples)
{
    // A 6 kHz sine (read from the 1024-point FFT only) that stops 1024 samples before
    // the snapshot's end. Half-overlapping frames, newest first: frame 0 is silent,
    // frame 1 holds the sine in its first half only (at most half the power), frames
    // 2 onwards the whole sine. The reading is their mean over the frame count.
    const double f = 6000.0, amplitude = 0.5;
    auto stopped = sine (amplitude, f, rate);
    std::fill (stopped.end() - 1024, stopped.end(), 0.0f);

    Fixture steady ({ (float) f });
    ASSERT_TRUE (steady.take (sine (amplitude, f, rate)));
    const double whole = steady.out[0];

    struct Case
    {
        int newSamples, frames, wholeFrames;
    };
    for (const auto& c : { Case { 0, 1, 0 }, Case { 1024, 1, 0 }, Case { 1025, 2, 0 }, Case { 1600, 3, 1 },
                           Case { 16384, 31, 29 } })
    {
        SCOPED_TRACE (c.newSamples);
        Fixture a ({ (float) f });
        ASSERT_TRUE (a.take (stopped, c.newSamples));
        if (c.frames == 1)
        {
            EXPECT_EQ (a.out[0], floorDb);
            continue;
        }
        const double least = c.wholeFrames > 0 ? 10.0 * std::log10 ((double) c.wholeFrames / c.frames) : -40.0;
        const double most = 10.0 * std::log10 ((c.wholeFrames + 0.5) / c.frames);
        EXPECT_GE (a.out[0] - whole, least - 0.01);
        EXPECT_LE (a.out[0] - whole, most + 0.01);
    }
}

TEST (SpectrumAnalyser, CrossfadesJoinTheFftSizesWithoutAStep)
{
    // Where a band first spans two bins of the next smaller size, and 1/3 octave above.
    const double spread = bandEdge - 1.0 / bandEdge;
    std::vector<float> frequencies;
    for (const int n : { 4096, 1024 })
    {
        const double fMin = 2.0 * (rate / n) / spread;
        for (const double edge : { fMin, fMin * std::exp2 (1.0 / 3.0) })
        {
            frequencies.push_back ((float) (edge * (1.0 - 1.0e-5)));
            frequencies.push_back ((float) (edge * (1.0 + 1.0e-5)));
        }
    }
    Fixture a (frequencies);
    ASSERT_TRUE (a.take (noise (0.5f, 5)));
    for (std::size_t j = 0; j < frequencies.size(); j += 2)
    {
        SCOPED_TRACE (frequencies[j]);
        EXPECT_NEAR (a.out[j], a.out[j + 1], 0.01);
    }
}

TEST (SpectrumAnalyser, NonFiniteOrOverflowingSamplesNeverStickInTheSpectrum)
{
    const auto grid = displayGrid();
    const auto clean = sine (0.5, grid[230], rate);
    Fixture reference (grid);
    ASSERT_TRUE (reference.take (clean));

    // Samples that are not finite count as silence.
    auto spoilt = clean;
    spoilt[100] = std::numeric_limits<float>::quiet_NaN();
    spoilt[9000] = std::numeric_limits<float>::infinity();
    spoilt[16383] = -std::numeric_limits<float>::infinity();
    Fixture a (grid);
    ASSERT_TRUE (a.take (spoilt));
    for (float v : a.out)
        ASSERT_TRUE (std::isfinite (v));
    EXPECT_EQ (loudestPoint (a.out), 230u);
    EXPECT_NEAR (a.out[230], reference.out[230], 0.1);

    // Samples so large that the transform overflows: the spectrum still comes back
    // once the signal is sane again, as the smoothing forgets the overload.
    const auto x = noise (0.1f, 8);
    Fixture noiseReference (grid), b (grid);
    ASSERT_TRUE (noiseReference.take (x));
    ASSERT_TRUE (b.take (x));
    ASSERT_TRUE (b.take (std::vector<float> ((std::size_t) snapshotLength, 3.0e38f)));
    for (float v : b.out)
        ASSERT_TRUE (std::isfinite (v));
    for (int t = 0; t < 200; ++t)
        ASSERT_TRUE (b.take (x));
    expectShifted (noiseReference.out, b.out, 0.0, 0.01);
}

// A snapshot's count is the tap's word only; whatever it says, no more than the
// snapshot's own length is copied and a negative count copies nothing.
TEST (SpectrumAnalyser, AnySnapshotCountStaysWithinTheBuffer)
{
    const auto x = noise (0.2f, 6);
    Fixture reference;
    ASSERT_TRUE (reference.take (x));

    for (const int count : { snapshotLength + 1, 1 << 20, INT_MAX })
    {
        SCOPED_TRACE (count);
        Fixture a;
        publish (a.tap, x, snapshotLength, AnalysisTap::sizeOrder, count);
        ASSERT_TRUE (a.analyser.tick (a.tap, a.out));
        EXPECT_FALSE (a.tap.buffer->ready.load());
        expectShifted (reference.out, a.out, 0.0, 0.0);
    }
    for (const int count : { -1, INT_MIN })
    {
        SCOPED_TRACE (count);
        Fixture a;
        publish (a.tap, x, snapshotLength, AnalysisTap::sizeOrder, count);
        ASSERT_TRUE (a.analyser.tick (a.tap, a.out));
        EXPECT_FALSE (a.tap.buffer->ready.load());
        expectAllAtFloor (a.out);
    }
}

TEST (SpectrumAnalyser, ReadsATapWrittenBlockByBlock)
{
    // The audio thread writes 480-sample blocks; the user interface ticks at 30 Hz,
    // every 1600 samples at 48 kHz.
    const auto grid = displayGrid();
    const std::size_t j = 230;
    const double amplitude = 0.5;
    const int block = 480, tickEvery = 1600;
    const auto signal = sine (amplitude, grid[j], rate, 3 * 48000);

    AnalysisTap tap;
    tap.enabled = true;
    tap.reset (rate);
    SpectrumAnalyser analyser (grid);
    std::vector<float> out;

    int written = 0, ticks = 0, snapshots = 0;
    while (written + block <= (int) signal.size())
    {
        tap.write (signal.data() + written, block);
        written += block;
        if (written / tickEvery == ticks)
            continue;
        ++ticks;
        snapshots += tap.buffer->ready.load() ? 1 : 0;
        const bool changed = analyser.tick (tap, out);
        if (written < snapshotLength)
        {
            // Nothing published yet: the floor once, then no changes.
            EXPECT_EQ (changed, ticks == 1);
            continue;
        }
        ASSERT_TRUE (changed) << "tick " << ticks;
        ASSERT_EQ (loudestPoint (out), j) << "tick " << ticks;
        ASSERT_NEAR (out[j], 20.0 * std::log10 (amplitude) + tiltDb (grid[j]), 0.5) << "tick " << ticks;
    }
    EXPECT_GT (snapshots, 60); // of the 80 ticks after the ring filled
    if (tap.buffer->ready.load())
    {
        ASSERT_TRUE (analyser.tick (tap, out)); // the last blocks' snapshot
    }

    // The input stops: 15 ticks of the same picture, then 3 dB less per tick.
    const auto last = out;
    for (int t = 1; t <= 15; ++t)
    {
        ASSERT_TRUE (analyser.tick (tap, out));
        expectShifted (last, out, 0.0, 0.0);
    }
    ASSERT_TRUE (analyser.tick (tap, out));
    expectShifted (last, out, -threeDb);
}

TEST (SpectrumAnalyser, TickAllocatesNothingOnceOutHasItsSize)
{
    if (! testing_support::AllocationCounter::available())
        GTEST_SKIP() << "the sanitizer owns the allocator";

    const auto x = noise (0.1f, 7);
    AnalysisTap tap;
    tap.enabled = true;
    SpectrumAnalyser analyser (displayGrid());
    std::vector<float> out (360);

    testing_support::AllocationCounter counter;
    for (int i = 0; i < 4; ++i)
    {
        tap.write (x.data(), (int) x.size());
        EXPECT_TRUE (analyser.tick (tap, out)); // a new snapshot
        EXPECT_TRUE (analyser.tick (tap, out)); // none
    }
    EXPECT_EQ (counter.count(), 0);
}
