/*
 * Checks the path from a State to the mixed impulse response of two microphones. pairFromState
 * picks the two specs, PairRenderer renders each into a cached slot, and the slots are then
 * shifted, blended, equalised and scaled so that the mix peaks at 0.5. The helpers
 * earliestArrival, fractionalDelay, irEnergy, weightedPower and applySections are compared with
 * direct formulas first. The renderer tests rely on state kept between calls: renderCount and the
 * slots show what was rendered again and what came from the cache.
 */
#include "../support/CommaLocale.h"
#include "RenderFixtures.h"

#include "synth/CabForMic.h"
#include "synth/CabinetDefinitions.h"
#include "synth/EqDesign.h"
#include "synth/PairRenderer.h"
#include "synth/Render.h"
#include "synth/State.h"
#include "synth/StopFlag.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

using namespace vantor::synth;
using vantor::State;

namespace
{
constexpr double fs = 48000.0;

// An empty signal gives 0. A NaN sample is passed over, because std::max keeps p when the
// comparison is false.
float peakOf (const std::vector<float>& v)
{
    float p = 0.0f;
    for (float x : v)
        p = std::max (p, std::abs (x));
    return p;
}

double peakOf (const std::vector<double>& v)
{
    double p = 0.0;
    for (double x : v)
        p = std::max (p, std::abs (x));
    return p;
}

// Largest difference between two signals, each scaled to a peak of 1.
template <typename A, typename B>
double shapeDifference (const std::vector<A>& a, const std::vector<B>& b)
{
    // Unequal lengths start at 1e9, which exceeds the tolerances used here. Scaling removes gain
    // but not polarity, and both signals need a nonzero sample to divide by.
    const double pa = peakOf (a), pb = peakOf (b);
    double worst = a.size() == b.size() ? 0.0 : 1e9;
    for (std::size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        worst = std::max (worst, std::abs (a[i] / pa - b[i] / pb));
    return worst;
}

State bothOn()
{
    State s = vantor::defaultState();
    s.micA.on = true;
    s.micB.on = true;
    return s;
}

// The cache depends on which definitions object is passed, not on its text. The render counts
// below therefore rely on loadDefinitions() yielding the same object at each call.
MixedIrs mixState (PairRenderer& renderer, const State& s, unsigned long n = 8192)
{
    return renderer.mixed (loadDefinitions(), s.box, pairFromState (s), n, fs);
}

vantor::EqBlock bell1k (double db)
{
    vantor::EqBlock eq;
    eq.on = true;
    // The order is Hz, dB, Q. The other two bells stay at their defaults.
    eq.bells[1] = { 1000.0, db, 1.0 };
    return eq;
}

// The straightforward difference equation of a biquad, in double precision.
std::vector<double> directForm (std::vector<double> x, const std::vector<Biquad>& sections)
{
    // The sections run in series, each with its own history starting at zero. The signal is taken
    // by value, so the caller's copy is untouched.
    for (const auto& q : sections)
    {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (double& v : x)
        {
            const double y = q.b0 * v + q.b1 * x1 + q.b2 * x2 - q.a1 * y1 - q.a2 * y2;
            x2 = x1;
            x1 = v;
            y2 = y1;
            y1 = y;
            v = y;
        }
    }
    return x;
}
}

TEST (PairFromState, MicrophoneFlagsDecideWhoIsRendered)
{
    State s = bothOn();
    s.shift = 0.25;
    s.blend = 0.6;
    s.speaker = "spk";
    s.hornDb = -3.0;
    // The specs are taken after speaker and hornDb are set, because both come from the State and
    // not from the placement.
    const MicSpec specA = micSpecFromPlacement (s, s.micA);
    const MicSpec specB = micSpecFromPlacement (s, s.micB);
    EXPECT_EQ (specB.x, s.micB.x);
    EXPECT_EQ (specB.model, s.micB.model);
    EXPECT_EQ (specB.speaker, "spk");
    EXPECT_EQ (specB.hornDb, -3.0);

    struct Case
    {
        bool aOn, bOn;
        MicSpec a;
        double blend;
    };
    // Blend 0 is what leaves B out of the mix. The pair's b still holds B's spec in each case, so
    // its presence says nothing about whether B is heard.
    const Case cases[] = {
        { true, true, specA, 0.6 },
        { true, false, specA, 0.0 },
        { false, false, specA, 0.0 }, // A's own flag is not consulted
        { false, true, specB, 0.0 },  // B alone, in A's place
    };
    for (const auto& c : cases)
    {
        s.micA.on = c.aOn;
        s.micB.on = c.bOn;
        const Pair p = pairFromState (s);
        EXPECT_EQ (p.a, c.a) << c.aOn << c.bOn;
        EXPECT_EQ (p.b, specB) << c.aOn << c.bOn;
        EXPECT_EQ (p.blend, c.blend) << c.aOn << c.bOn;
        // The State holds the shift in milliseconds and the pair in seconds: 0.25 becomes 0.00025.
        EXPECT_DOUBLE_EQ (p.shift, 0.00025);
        EXPECT_EQ (p.align, s.align);
    }
}

TEST (RenderCacheKey, PrintsEveryInputWithFixedPrecisionInAnyLocale)
{
    const State s = vantor::defaultState();
    const MicSpec a = pairFromState (s).a;
    // Empty options still write their separator, so a value cannot slip into its neighbour's place
    // and make two different inputs share a key.
    const std::string defaultKey = "4x10-classic|md421|||||-0.300000|0.000000|0.050000|1|0.0000|0.0000|1|-1|16384|48000|";
    EXPECT_EQ (renderCacheKey (s.box, a, 16384, -1.0, 48000.0), defaultKey);

    // The fields changed here show their own precision: the angle 12.34567 prints as 12.3457, and
    // the arrival time keeps twelve significant digits. Inputs that differ beyond that share a
    // key.
    MicSpec other = a;
    other.wall = true;
    other.speaker = "s";
    other.cone = "c";
    other.room = "r";
    other.angle = 12.34567;
    other.hornDb = -1.5;
    other.horn = false;
    other.back = -1;
    EXPECT_EQ (renderCacheKey ("b", other, 8192, 0.000123456789012345, 44100.0),
               "b|md421|s|wall|c|r|-0.300000|0.000000|0.050000|0|12.3457|-1.5000|-1|0.000123456789012|8192|44100|");

    // With a decimal comma the numbers would print differently, and the same input would miss its
    // cached render.
    CommaLocale comma;
    if (comma.active())
    {
        EXPECT_EQ (renderCacheKey (s.box, a, 16384, -1.0, 48000.0), defaultKey);
    }
}

TEST (EarliestArrival, ShortestPathOverTheRingGrid)
{
    // A Cab without drivers has no path to measure and reports 0.
    Cab cab;
    EXPECT_EQ (earliestArrival (cab), 0.0);

    cab.effectiveRadiusM = 0.1;
    cab.coneDepthFraction = 0.05;
    cab.driverXy = { { 0.0, 0.0 } };
    cab.micDistanceM = 0.05;
    // On axis over a shallow cone: the innermost ring (radius R/14, depth 0.05·R·13/14)
    // is nearest.
    const double inner = std::hypot (0.1 / 14.0, 0.05 + 0.005 * 13.0 / 14.0);
    // The path is 0.0551 m, or 0.161 ms at 343 m/s. The fractions 1/14 and 13/14 are the middles
    // of the first and last of seven equal rings, and the cone is deepest at its centre.
    EXPECT_NEAR (earliestArrival (cab), inner / 343.0, 1e-15);

    // Beyond the rim, level with the outer ring's first point (angle 0).
    cab.micX = 2.0;
    // micX counts in cone radii, so 2.0 is 0.2 m. The outer ring lies at 0.0929 m, which leaves
    // 0.1071 m sideways and 0.0504 m in depth: a path of 0.1184 m or 0.345 ms.
    const double outer = std::hypot (0.2 - 0.1 * 13.0 / 14.0, 0.05 + 0.005 / 14.0);
    EXPECT_NEAR (earliestArrival (cab), outer / 343.0, 1e-15);

    // A second driver under the microphone is nearer; positions count from the first.
    cab.driverXy.push_back ({ 0.2, 0.0 });
    EXPECT_NEAR (earliestArrival (cab), inner / 343.0, 1e-15);
}

TEST (EarliestArrival, HornNearerThanEveryConePointSetsTimeZero)
{
    auto spec = render_fixtures::defaultMicA();
    // Built once just to read where the horn and the first driver sit. The microphone is then
    // placed over the horn and the cabinet built again.
    const Cab box = render_fixtures::builtInCab ("1x15-classic", spec);
    // Microphone positions are offsets from the first driver in units of the cone radius, so the
    // distance in metres is divided by that radius.
    spec.x = (box.hornX - box.driverXy[0].x) / box.effectiveRadiusM;
    spec.y = (box.hornY - box.driverXy[0].y) / box.effectiveRadiusM;
    spec.distance = 0.01;
    const Cab atHorn = render_fixtures::builtInCab ("1x15-classic", spec);
    ASSERT_TRUE (atHorn.hasHorn);
    Cab coneOnly = atHorn;
    // Port and horn are both switched off, so that the comparison time comes from the cone alone.
    coneOnly.hasHorn = false;
    coneOnly.ported = false;

    const double r = atHorn.effectiveRadiusM;
    // Turns the position back into metres. The horn's source sits deeper than the front, so its
    // extra depth is added to the microphone distance before the three-dimensional path is taken.
    const double mx = atHorn.driverXy[0].x + r * atHorn.micX;
    const double my = atHorn.driverXy[0].y + r * atHorn.micY;
    const double hornPath = std::hypot (mx - atHorn.hornX, my - atHorn.hornY, atHorn.micDistanceM + atHorn.hornExtraDepthM);
    EXPECT_NEAR (earliestArrival (atHorn), hornPath / 343.0, 1e-12);
    EXPECT_LT (earliestArrival (atHorn), earliestArrival (coneOnly));
}

TEST (FractionalDelay, DelaysByAnyFractionAndKeepsTheLength)
{
    std::mt19937 random (7);
    std::uniform_real_distribution<double> uniform (-1.0, 1.0);
    std::vector<double> noise (1000);
    for (double& v : noise)
        v = uniform (random);

    // 0.5 ms at 48 kHz is exactly 24 samples; negative advances.
    const auto later = fractionalDelay (noise, 0.0005, fs);
    // Zeros enter at the start and the last 24 samples are lost. Nothing may wrap around, as a
    // delay done by a plain circular transform would do.
    ASSERT_EQ (later.size(), noise.size());
    for (std::size_t i = 0; i < later.size(); ++i)
        ASSERT_NEAR (later[i], i < 24 ? 0.0 : noise[i - 24], 1e-12) << i;
    const auto earlier = fractionalDelay (noise, -0.0005, fs);
    for (std::size_t i = 0; i < earlier.size(); ++i)
        ASSERT_NEAR (earlier[i], i + 24 < noise.size() ? noise[i + 24] : 0.0, 1e-12) << i;

    // A smooth pulse moved by 0.3 samples lands where the formula puts it.
    auto pulse = [] (double t) { return std::exp (-0.5 * (t - 100.0) * (t - 100.0) / 64.0); };
    // The pulse has a width of 8 samples around sample 100 and is practically zero at both ends,
    // so the cut at the edges cannot disturb the comparison.
    std::vector<double> g (300);
    for (std::size_t i = 0; i < g.size(); ++i)
        g[i] = pulse (static_cast<double> (i));
    const auto moved = fractionalDelay (g, 0.3 / fs, fs);
    for (std::size_t i = 0; i < g.size(); ++i)
        ASSERT_NEAR (moved[i], pulse (static_cast<double> (i) - 0.3), 1e-9) << i;

    // 1e-13 s is about 5e-9 of a sample. Such a delay returns the input exactly, without the
    // rounding of a transform.
    EXPECT_EQ (fractionalDelay (noise, 1e-13, fs), noise);
    EXPECT_TRUE (fractionalDelay ({}, 0.001, fs).empty());
}

TEST (IrEnergy, CountsBins500HzTo2kHzOfTheFirstNPoints)
{
    // Bins are 2.93 Hz apart, so 500 Hz falls at 170.67 and 2000 Hz at 682.67. Both limits are cut
    // down to whole bins, not rounded: bin 170 at 498 Hz counts and bin 683 at 2001 Hz does not.
    const unsigned long n = 16384;
    auto cosineAt = [n] (double bin, std::size_t length) {
        std::vector<double> v (length);
        for (std::size_t i = 0; i < length; ++i)
            v[i] = std::cos (2.0 * std::numbers::pi * bin * static_cast<double> (i) / static_cast<double> (n));
        return v;
    };
    // Bins 170 to 682 at 16384 points and 48 kHz; a whole cosine puts N/2 in its bin.
    struct Case
    {
        double bin;
        bool inside;
    };
    for (const Case c : { Case { 169, false }, Case { 170, true }, Case { 682, true }, Case { 683, false } })
    {
        const double e = irEnergy (n, cosineAt (c.bin, n), fs);
        if (c.inside)
            EXPECT_NEAR (e, n / 2.0, 1e-6) << c.bin;
        else
            EXPECT_LT (e, 1e-6) << c.bin;
    }
    // Points past N do not count; a shorter IR is zero-filled.
    EXPECT_NEAR (irEnergy (n, cosineAt (300, 3 * n), fs), n / 2.0, 1e-6);
    // Bin 340 of 16384 points is bin 170 of 8192, so the cosine still completes whole cycles in
    // the shorter window and leaks nothing into other bins.
    EXPECT_NEAR (irEnergy (8192, cosineAt (340, n), fs), irEnergy (8192, cosineAt (340, 8192), fs), 1e-9);
    // The floor keeps the energy of a silent or empty IR above zero, so it can serve as a divisor.
    EXPECT_DOUBLE_EQ (irEnergy (n, {}, fs), 1e-15);
}

TEST (WeightedPower, MatchesTheWeightedSumOfADirectTransform)
{
    std::mt19937 random (3);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
    for (std::size_t length : { 1ul, 100ul, 300ul })
    {
        std::vector<float> v (length);
        for (float& x : v)
            x = uniform (random);
        // The transform has at least 256 points and at least twice the length: 1 and 100 samples
        // use 256, 300 samples use 1024. The bins depend on this size, so the direct sum has to
        // choose the same one.
        std::size_t m = 256;
        while (m < 2 * length)
            m *= 2;
        double power = 0.0, weights = 0.0;
        // Bin 0 is left out, so a constant offset is not counted by its own bin; the sum ends at
        // Nyquist.
        for (std::size_t k = 1; k <= m / 2; ++k)
        {
            std::complex<double> sum = 0.0;
            for (std::size_t i = 0; i < length; ++i)
                sum += static_cast<double> (v[i]) * std::polar (1.0, -2.0 * std::numbers::pi * static_cast<double> (k * i) / static_cast<double> (m));
            // The weight falls to one half at 2 kHz. Dividing by the sum of the weights makes the
            // result a mean, so a lone sample of value v gives v².
            const double w = 1.0 / (1.0 + std::pow (static_cast<double> (k) * fs / static_cast<double> (m) / 2000.0, 2.0));
            power += w * std::norm (sum);
            weights += w;
        }
        EXPECT_NEAR (weightedPower (v.data(), v.size(), fs), power / weights, 1e-9 * power / weights) << length;
    }
}

TEST (ApplySections, TransposedFormMatchesTheDifferenceEquation)
{
    vantor::EqBlock eq = bell1k (12.0);
    eq.highPassHz = 80.0;
    eq.highPassSlope = 24;
    const auto sections = designEq (eq, fs);
    // Slope 24 makes two sections and the bell a third, so the cascade form is tested and not just
    // a single filter.
    ASSERT_GE (sections.size(), 3u);
    std::mt19937 random (5);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
    std::vector<float> v (2000);
    for (float& x : v)
        x = uniform (random);
    // Must come before applySections, which overwrites v.
    const auto expected = directForm (std::vector<double> (v.begin(), v.end()), sections);
    applySections (v, sections);
    for (std::size_t i = 0; i < v.size(); ++i)
        ASSERT_NEAR (v[i], expected[i], 1e-5) << i;
}

TEST (PairRenderer, OneMicrophoneIsItsIrAtHalfPeak)
{
    State s = bothOn();
    // Invert and shift are set although B is off, to show that they have no effect on a single
    // microphone.
    s.micB.on = false;
    s.invert = true;
    s.shift = 0.3;
    PairRenderer renderer;
    const MixedIrs one = mixState (renderer, s);
    // The peak is exactly 0.5. The separate parts stay empty and the levels stay at 1, since there
    // is nothing to compare the mix with.
    EXPECT_EQ (peakOf (one.mix), 0.5f);
    EXPECT_TRUE (one.a.empty());
    EXPECT_TRUE (one.b.empty());
    EXPECT_EQ (one.levels, (std::array<float, 3> { 1.0f, 1.0f, 1.0f }));
    EXPECT_LT (shapeDifference (one.mix, renderer.slotA().ir), 1e-6);
    EXPECT_TRUE (renderer.slotB().key.empty());

    // A's own flag is not consulted, and both on with blend 0 is the same.
    s.micA.on = false;
    EXPECT_EQ (mixState (renderer, s).mix, one.mix);
    s = bothOn();
    s.blend = 0.0;
    EXPECT_EQ (mixState (renderer, s).mix, one.mix);
    // One render has served three calls: changed flags and a blend of 0 lead to the same key for
    // A.
    EXPECT_EQ (renderer.renderCount(), 1u);

    // Only B on: B is rendered alone, in slot A.
    s.micA.on = false;
    const MixedIrs onlyB = mixState (renderer, s);
    // A microphone on its own is keyed with an arrival of -1. The key in slot A is built from B's
    // placement, which shows who was rendered there.
    EXPECT_EQ (renderer.slotA().key, renderCacheKey (s.box, micSpecFromPlacement (s, s.micB), 8192, -1.0, fs));
    EXPECT_TRUE (renderer.slotB().key.empty());
    EXPECT_EQ (peakOf (onlyB.mix), 0.5f);
    EXPECT_TRUE (onlyB.a.empty());
}

TEST (PairRenderer, PartsAddUpToTheMixOnOneScale)
{
    State s = bothOn();
    s.invert = true;
    s.shift = 0.13;
    PairRenderer renderer;
    const MixedIrs m = mixState (renderer, s);
    ASSERT_FALSE (m.mix.empty());
    // The parts are filled when both microphones take part. They share the scale that brings the
    // mix to 0.5; scaled to their own peaks they would no longer add up to it.
    ASSERT_EQ (m.a.size(), m.mix.size());
    ASSERT_EQ (m.b.size(), m.mix.size());
    EXPECT_NEAR (peakOf (m.mix), 0.5f, 1e-7);
    for (std::size_t i = 0; i < m.mix.size(); ++i)
        ASSERT_NEAR (m.a[i] + m.b[i], m.mix[i], 1e-6) << i;

    // Blend 1: the mix is B alone and A's part is silent.
    s.blend = 1.0;
    const MixedIrs allB = mixState (renderer, s);
    // Exact, because A contributes nothing but zeros at blend 1.
    EXPECT_EQ (allB.mix, allB.b);
    EXPECT_EQ (peakOf (allB.a), 0.0f);
}

TEST (PairRenderer, OnlyTheMicrophonesThatChangedAreRendered)
{
    State s = bothOn();
    PairRenderer renderer;
    mixState (renderer, s);
    EXPECT_EQ (renderer.renderCount(), 2u);

    struct Change
    {
        const char* what;
        void (*apply) (State&);
        unsigned long renders;
    };
    // Shift, blend, invert and EQ work on finished renders and cost nothing. Moving a microphone
    // changes one key, while the back of the box is part of both.
    const Change changes[] = {
        { "shift", [] (State& t) { t.shift = -0.2; }, 0 },
        { "blend", [] (State& t) { t.blend = 0.8; }, 0 },
        { "invert", [] (State& t) { t.invert = true; }, 0 },
        { "eq", [] (State& t) { t.eq = bell1k (6.0); }, 0 },
        { "move B", [] (State& t) { t.micB.x = 0.1; }, 1 },
        { "move A", [] (State& t) { t.micA.distance = 0.08; }, 1 },
        { "back", [] (State& t) { t.back = 0; }, 2 },
    };
    for (const auto& c : changes)
    {
        const auto before = renderer.renderCount();
        // The changes pile up in s, so each row is counted against the state left by the row
        // before it.
        c.apply (s);
        mixState (renderer, s);
        EXPECT_EQ (renderer.renderCount() - before, c.renders) << c.what;
    }

    // Another definitions object empties the cache, even with the same text.
    const Definitions copy = loadDefinitions();
    const auto before = renderer.renderCount();
    // Calls the renderer directly, since mixState would pass the usual definitions object.
    renderer.mixed (copy, s.box, pairFromState (s), 8192, fs);
    EXPECT_EQ (renderer.renderCount() - before, 2u);
}

TEST (PairRenderer, ShiftDelaysBOrAByWholeSamples)
{
    State s = bothOn();
    PairRenderer renderer;
    // A positive shift delays B and a negative one delays A. Nothing is moved forward, so no start
    // of an IR is cut off.
    for (double ms : { 0.5, -0.5 })
    {
        s.shift = ms;
        const MixedIrs m = mixState (renderer, s);
        // The slots hold the renders before shifting, which is why a new shift needs no new render
        // and why they can serve as the reference here.
        const auto& moved = ms > 0 ? renderer.slotB().ir : renderer.slotA().ir;
        const auto& part = ms > 0 ? m.b : m.a;
        const auto& still = ms > 0 ? renderer.slotA().ir : renderer.slotB().ir;
        const auto& other = ms > 0 ? m.a : m.b;
        ASSERT_EQ (part.size(), moved.size());
        std::vector<double> expected (moved.size(), 0.0);
        // 0.5 ms is 24 samples: the expected part starts with 24 zeros and loses as many samples
        // at its end.
        std::copy (moved.begin(), moved.end() - 24, expected.begin() + 24);
        EXPECT_LT (shapeDifference (part, expected), 1e-5) << ms;
        EXPECT_LT (shapeDifference (other, still), 1e-5) << ms;
    }
}

TEST (PairRenderer, AlignOffKeepsTheArrivalGap)
{
    State s = bothOn();
    // The same model in both places keeps the two responses alike. At 343 m/s, 0.2 m of extra path
    // takes 28 samples, enough to measure clearly.
    s.micB.model = s.micA.model;
    s.micB.distance = 0.25;
    const Pair pair = pairFromState (s);
    const double tA = earliestArrival (cabForMic (loadDefinitions(), s.box, pair.a, fs));
    const double tB = earliestArrival (cabForMic (loadDefinitions(), s.box, pair.b, fs));
    ASSERT_GT ((tB - tA) * fs, 20.0);

    PairRenderer renderer;
    mixState (renderer, s);
    // Copies, not references, because the next call overwrites slot B.
    const auto alignedA = renderer.slotA().ir;
    const auto alignedB = renderer.slotB().ir;
    s.align = false;
    mixState (renderer, s);
    // A's time zero is the earlier arrival in both cases: it is not rendered again.
    EXPECT_EQ (renderer.renderCount(), 3u);
    EXPECT_EQ (renderer.slotA().ir, alignedA);

    // B now lags its aligned self by the arrival gap.
    const auto& lateB = renderer.slotB().ir;
    int bestLag = -1;
    double bestSum = -1e300;
    // Slides the aligned response along the late one; the sum of products peaks where the two
    // coincide. Lags are whole samples while the true gap is fractional, hence the tolerance of
    // one sample.
    for (int lag = 0; lag < 200; ++lag)
    {
        double sum = 0.0;
        for (std::size_t i = 0; i + static_cast<std::size_t> (lag) < lateB.size(); ++i)
            sum += lateB[i + static_cast<std::size_t> (lag)] * alignedB[i];
        if (sum > bestSum)
        {
            bestSum = sum;
            bestLag = lag;
        }
    }
    EXPECT_NEAR (bestLag, (tB - tA) * fs, 1.0);
}

TEST (PairRenderer, EqualiserKeepsThePeakAndReportsLevels)
{
    State s = bothOn();
    s.invert = true;
    PairRenderer renderer;
    const MixedIrs plain = mixState (renderer, s);

    // An EQ that is on but does nothing designs no sections: nothing changes.
    s.eq.on = true;
    const MixedIrs flat = mixState (renderer, s);
    EXPECT_EQ (flat.mix, plain.mix);
    EXPECT_EQ (flat.levels, plain.levels);

    s.eq = bell1k (12.0);
    const MixedIrs boosted = mixState (renderer, s);
    // Still the two renders of the first call: the EQ is applied to the cached responses.
    EXPECT_EQ (renderer.renderCount(), 2u);
    EXPECT_NEAR (peakOf (boosted.mix), 0.5f, 1e-7);
    EXPECT_GT (boosted.levels[0], 1.0f);

    const auto sections = designEq (s.eq, fs);
    const std::vector<float>* before[] = { &plain.mix, &plain.a, &plain.b };
    const std::vector<float>* after[] = { &boosted.mix, &boosted.a, &boosted.b };
    // The peak of the equalised mix sets the scale for the mix and for both parts, so the parts
    // still add up afterwards.
    const double mixPeak = peakOf (directForm (std::vector<double> (plain.mix.begin(), plain.mix.end()), sections));
    for (std::size_t p = 0; p < 3; ++p)
    {
        const auto expected = directForm (std::vector<double> (before[p]->begin(), before[p]->end()), sections);
        for (std::size_t i = 0; i < expected.size(); ++i)
            ASSERT_NEAR ((*after[p])[i], expected[i] * 0.5 / mixPeak, 1e-5) << p << " " << i;
        std::vector<float> narrowed (expected.begin(), expected.end());
        // A level is the square root of weighted power after the EQ over power before it. It is
        // taken before the signal is scaled back to a peak of 0.5, as that scaling would hide part
        // of the boost.
        const double ratio = std::sqrt (weightedPower (narrowed.data(), narrowed.size(), fs)
                                        / weightedPower (before[p]->data(), before[p]->size(), fs));
        EXPECT_NEAR (boosted.levels[p], ratio, 1e-5) << p;
    }
}

TEST (PairRendererThreaded, ParallelRendersMatchOneThreadAndStopWithTheCaller)
{
    State s = bothOn();
    const unsigned long n = 2048;
    const Pair pair = pairFromState (s);
    PairRenderer renderer;
    const MixedIrs m = mixState (renderer, s, n);
    Cab cabA = cabForMic (loadDefinitions(), s.box, pair.a, fs);
    Cab cabB = cabForMic (loadDefinitions(), s.box, pair.b, fs);
    // Each microphone has its own first arrival as time zero, which is what aligning means here.
    // It has to be set by hand to repeat what the renderer does.
    cabA.firstArrivalS = earliestArrival (cabA);
    cabB.firstArrivalS = earliestArrival (cabB);
    // Exact equality: sharing the work among threads must not change a single bit.
    EXPECT_EQ (renderer.slotA().ir, render (cabA, n, 1));
    EXPECT_EQ (renderer.slotB().ir, render (cabB, n, 1));

    // Closing: both renders stop (B's thread sees the caller's flag), the result is
    // not equalised and the cache is emptied, so the next call renders afresh.
    s.micA.x = 0.0;
    // Both microphones are moved so that both miss the cache. A cached response would be returned
    // complete, and no render would be there to stop.
    s.micB.x = 0.2;
    // The EQ would raise the levels, so levels of 1 show that it was skipped.
    s.eq = bell1k (12.0);
    const std::atomic<std::uint8_t> closing { 1 };
    {
        // The flag is declared outside the block so that it outlives the guard. The block ends
        // before the next call, which then runs to its end.
        StopScope guard (&closing);
        const MixedIrs stopped = mixState (renderer, s, n);
        EXPECT_EQ (peakOf (stopped.b), 0.0f);
        EXPECT_EQ (stopped.levels, (std::array<float, 3> { 1.0f, 1.0f, 1.0f }));
    }
    // A stopped render is incomplete. Left in a slot with its key, it would be handed out as a
    // finished response later.
    EXPECT_TRUE (renderer.slotA().key.empty() && renderer.slotA().ir.empty());
    EXPECT_TRUE (renderer.slotB().key.empty() && renderer.slotB().ir.empty());
    const auto before = renderer.renderCount();
    const MixedIrs again = mixState (renderer, s, n);
    EXPECT_EQ (renderer.renderCount() - before, 2u);
    EXPECT_GT (peakOf (again.b), 0.0f);
    EXPECT_FALSE (m.mix.empty());
}

TEST (PairRendererThreaded, FailureOfBothRendersIsAValueAndKeepsTheCache)
{
    State s = bothOn();
    PairRenderer renderer;
    mixState (renderer, s, 1024);
    // Copies of the keys, to compare with the slots after the failed call.
    const auto keyA = renderer.slotA().key;
    const auto keyB = renderer.slotB().key;

    // No transform of 2^63 points can be allocated: both renders fail.
    const auto failed = mixedOrError (renderer, loadDefinitions(), s.box, pairFromState (s), 1ul << 63, fs);
    // The failure comes back as an error text without a result, even for the response rendered on
    // another thread, where an exception leaving the thread would end the process.
    EXPECT_FALSE (failed.irs.has_value());
    EXPECT_FALSE (failed.error.empty());
    EXPECT_EQ (renderer.slotA().key, keyA);
    EXPECT_EQ (renderer.slotB().key, keyB);

    // Counted after the failure, so attempts that failed do not matter. The next call with the old
    // length must be served from the cache alone.
    const auto before = renderer.renderCount();
    const auto fine = mixedOrError (renderer, loadDefinitions(), s.box, pairFromState (s), 1024, fs);
    ASSERT_TRUE (fine.irs.has_value());
    EXPECT_TRUE (fine.error.empty());
    EXPECT_EQ (renderer.renderCount(), before);
}
