/*
 * Checks the frequency response of a modelled loudspeaker box, from its building blocks up to the
 * whole chain. The Bessel function, the piston directivity and the microphone pattern are called
 * directly and compared with values that can be worked out by hand. The other tests mostly fill a
 * Cab, turn it into a render context of a chosen transform size and ask for single bins, which two
 * helpers convert to dB. Those helpers read size and sample rate from the context, so a frequency
 * is always mapped to a bin of the same render.
 */
#include "RenderFixtures.h"

#include "support/AllocationCounter.h"
#include "synth/BinResponse.h"
#include "synth/RenderContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

using namespace vantor::synth;
using render_fixtures::oneDriverCab;

namespace
{

// Rounds to the nearest bin, the bins being fs / n apart. With n = 1024 and fs = 48000, 1000 Hz
// falls at 21.33 and gives bin 21, which stands for 984 Hz.
std::size_t binOf (double f, std::size_t n, double fs) { return static_cast<std::size_t> (std::lround (f * n / fs)); }

// The context is not const because binResponse also stores its result in ctx.spectrum. The level
// is that of the nearest bin, not of f itself.
double levelDb (RenderContext& ctx, double f)
{
    const auto k = binOf (f, ctx.size, ctx.cab->sampleRate);
    return 20.0 * std::log10 (std::abs (binResponse (ctx, k)));
}

// Mean level in dB over the bins of a band.
double bandDb (RenderContext& ctx, double lo, double hi)
{
    const double fs = ctx.cab->sampleRate;
    double sum = 0.0;
    int count = 0;
    // Both end bins count, so with lo <= hi there is at least one and the division below is never
    // 0 / 0. The dB values are averaged, not the power, so a deep notch weighs heavily.
    for (auto k = binOf (lo, ctx.size, fs); k <= binOf (hi, ctx.size, fs); ++k, ++count)
        sum += 20.0 * std::log10 (std::abs (binResponse (ctx, k)));
    return sum / count;
}
}

TEST (BinResponse, BesselAgreesWithTheStandardLibrary)
{
    // 7.99 and 8.0 lie almost together, so a step in besselJ1 between them would show against the
    // smooth library function.
    for (double x : { 1e-3, 0.1, 1.0, 3.0, 5.5, 7.99, 8.0, 12.0, 31.4, 100.0 })
    {
        EXPECT_NEAR (besselJ1 (x), std::cyl_bessel_j (1.0, x), 2e-8) << x;
        // J1 is odd. The library function is defined for x >= 0 only, so its value is negated
        // instead of its argument.
        EXPECT_NEAR (besselJ1 (-x), -std::cyl_bessel_j (1.0, x), 2e-8) << x;
    }
    EXPECT_EQ (piston (0.0), 1.0);
    EXPECT_NEAR (piston (1e-3), 1.0, 1e-6);
    EXPECT_NEAR (piston (3.8317), 0.0, 1e-4); // the first zero of J1: no sound at that angle
}

TEST (BinResponse, CardioidLosesItsRatedHighsAtNinetyDegrees)
{
    Cab cab = oneDriverCab();
    cab.micOffAxisDb = 4.0;
    cab.micOffAxisHz = 8000.0;
    const MicFrame frame; // looking down -z
    // At 90 degrees c = 0, so the pattern is 0.5 whatever the proximity term does.
    struct Case
    {
        double f, lossDb;
    };
    // The loss starts at 1000 Hz and grows evenly per octave up to micOffAxisHz. From 1000 to 8000
    // Hz is three octaves, so 1.5 octaves up gives half of the 4 dB; below and above that span it
    // stays at 0 and 4 dB.
    for (const Case& c : { Case { 500.0, 0.0 }, Case { 1000.0, 0.0 }, Case { 1000.0 * std::pow (2.0, 1.5), 2.0 }, Case { 8000.0, 4.0 }, Case { 16000.0, 4.0 } })
    {
        const double m = std::abs (micResponse (cab, frame, 0.3, 0.0, 0.0, c.f));
        EXPECT_NEAR (20.0 * std::log10 (m / 0.5), -c.lossDb, 1e-9) << c.f;
    }
    // On axis and far away it hears everything at full level.
    EXPECT_NEAR (std::abs (micResponse (cab, frame, 0.0, 0.0, -5.0, 10000.0)), 1.0, 1e-3);
    // Close up, the proximity effect lifts the lows.
    EXPECT_GT (std::abs (micResponse (cab, frame, 0.0, 0.0, -0.03, 60.0)), 1.5 * std::abs (micResponse (cab, frame, 0.0, 0.0, -2.0, 60.0)));
    // Behind it, little is left at high frequencies.
    EXPECT_LT (std::abs (micResponse (cab, frame, 0.0, 0.0, 1.0, 5000.0)), 0.01);
}

TEST (BinResponse, FigureOfEightIsDeafAtNinetyDegreesWithoutHighLoss)
{
    Cab cab = oneDriverCab();
    cab.figure8 = true;
    const MicFrame frame;
    for (double f : { 100.0, 3000.0, 12000.0 })
    {
        // With z = 0 the point lies exactly across the axis, so the cosine is a true zero and the
        // comparison needs no tolerance.
        EXPECT_EQ (std::abs (micResponse (cab, frame, 0.2, 0.1, 0.0, f)), 0.0) << f;
        const double c = std::cos (60.0 * pi / 180.0);
        // Sixty degrees off the -z axis the pattern should give 0.5. The 50 m distance keeps the
        // proximity effect below the tolerance even at 100 Hz.
        const auto far = micResponse (cab, frame, std::sin (60.0 * pi / 180.0) * 50.0, 0.0, -c * 50.0, f);
        EXPECT_NEAR (std::abs (far), c, 2e-3) << f; // cos pattern, no off-axis loss
    }
    // Front and back lobes in opposite polarity.
    EXPECT_LT (micResponse (cab, frame, 0.0, 0.0, 5.0, 8000.0).real(), -0.99);
}

TEST (BinResponse, RoomImageSumOfNoImagesIsSilent)
{
    Cab cab = oneDriverCab();
    const auto ctx = makeRenderContext (cab, 256);
    EXPECT_EQ (roomImageSum (ctx, {}, 0.5, 1000.0), std::complex<double> {});
}

TEST (BinResponse, FarFieldOfAClosedBoxFollowsItsSecondOrderHighPass)
{
    // One bare driver heard from 3 m on axis: below the cone's break-up the whole
    // chain reduces to the closed box's alignment, s²/(s² + s·ωc/Qtc + ωc²).
    Cab cab = oneDriverCab();
    cab.micDistanceM = 3.0;
    // These four settings take the other influences out of the band: the high-pass goes far below
    // 15 Hz, diffraction becomes negligible, and the baffle step and proximity effect vanish.
    cab.micHighpassHz = 0.5;
    cab.diffractionTotalDb = -400.0;
    cab.baffleStepDepthDb = 0.0;
    cab.proximityStrength = 0.0;
    const std::size_t n = 65536;
    auto ctx = makeRenderContext (cab, n);
    // Ratio of the drivers' compliance volume to the air in the chamber. It raises resonance and Q
    // by the same factor: 30 l in 60 l gives 0.5, so 50 Hz becomes 50 * sqrt(1.5) = 61.2 Hz.
    const double alpha = cab.chamberDrivers * cab.driverVasL / cab.chamberVolumeL;
    const double wc = 2.0 * pi * cab.driverFsHz * std::sqrt (alpha + 1.0);
    const double qtc = cab.driverQts * std::sqrt (alpha + 1.0);
    auto closedBox = [&] (double f) {
        const std::complex<double> s (0.0, 2.0 * pi * f);
        return std::abs (s * s / (s * s + s * wc / qtc + wc * wc));
    };
    // Levels are compared relative to this frequency, which cancels the constant gain that the
    // formula does not know.
    const double reference = 400.0;
    const double refLevel = levelDb (ctx, reference);
    for (double f : { 15.0, 30.0, 60.0, 90.0, 150.0 })
    {
        // The formula has to use the frequencies of the bins actually read. At 48000 Hz, 15 Hz
        // falls in bin 20, which is 14.65 Hz; on a 12 dB per octave slope that shift alone is
        // about 0.4 dB, more than the tolerance.
        const double fk = binOf (f, n, cab.sampleRate) * cab.sampleRate / n;
        const double fr = binOf (reference, n, cab.sampleRate) * cab.sampleRate / n;
        const double expected = 20.0 * std::log10 (closedBox (fk) / closedBox (fr));
        EXPECT_NEAR (levelDb (ctx, f) - refLevel, expected, 0.15) << f;
    }
}

TEST (BinResponse, FallsSteeplyFarBelowTheBoxTuning)
{
    const Cab cab = render_fixtures::builtInCab ("4x10-classic", render_fixtures::defaultMicA());
    // fbHz has a default even in a box without a port, so the frequencies below mean something
    // only if this holds.
    ASSERT_TRUE (cab.ported);
    auto ctx = makeRenderContext (cab, 65536);
    const double low = cab.fbHz / 8.0;
    EXPECT_GE (levelDb (ctx, 2.0 * low) - levelDb (ctx, low), 10.0);
    EXPECT_GE (levelDb (ctx, 4.0 * low) - levelDb (ctx, 2.0 * low), 10.0);
}

TEST (BinResponse, MovingFromTheCapTowardsTheEdgeLosesHighEnd)
{
    auto spec = render_fixtures::defaultMicA();
    // A horn could fill in the highs that the cone loses towards its edge and hide the effect.
    spec.horn = false;
    spec.x = 0.0;
    const Cab cap = render_fixtures::builtInCab ("4x10-classic", spec);
    spec.x = 1.0;
    const Cab edge = render_fixtures::builtInCab ("4x10-classic", spec);
    auto capCtx = makeRenderContext (cap, 8192);
    auto edgeCtx = makeRenderContext (edge, 8192);
    // Subtracting the low band removes the overall level, so the two positions are compared by the
    // slope of their spectrum alone.
    const double capTilt = bandDb (capCtx, 3000.0, 7000.0) - bandDb (capCtx, 200.0, 800.0);
    const double edgeTilt = bandDb (edgeCtx, 3000.0, 7000.0) - bandDb (edgeCtx, 200.0, 800.0);
    EXPECT_GT (capTilt - edgeTilt, 2.0);
}

TEST (BinResponse, EveryPathOfTheModelStaysFinite)
{
    // Every optional source switched on at once: room, tails, cap, echo, jitter,
    // open back with a back wall, horn given at the microphone, volume-velocity port.
    Cab cab = oneDriverCab();
    cab.driverXy = { { -0.1, 0.1 }, { 0.1, -0.1 } };
    cab.driverGains = { 1.0, 0.95 };
    ConeMode mode;
    mode.hz = 2000.0;
    mode.q = 5.0;
    mode.amplitude = 0.3;
    mode.radialOrder = 2;
    mode.angularOrder = 1;
    cab.driverModes = { { mode }, { mode } };
    cab.roomWidthM = 4.0;
    cab.roomLengthM = 5.0;
    cab.roomHeightM = 2.5;
    cab.topTailGain = 0.1;
    cab.boxTailGain = 0.1;
    cab.capTopGain = 0.5;
    cab.boxEchoLevel = 0.2;
    cab.boxEchoPaths = 7;
    cab.coneDecoupleFloor = 0.2;
    cab.coilCornerHz = 1200.0;
    cab.floorReflection = 0.8;
    cab.hasHorn = true;
    cab.hornAtMicGiven = true;
    cab.hornX = 0.2;
    cab.hornY = 0.2;
    // The second mode is at 343 / (2 * depth) for a box 0.4 m deep, 428.75 Hz, the front-to-back
    // resonance.
    cab.cavityModes = { { 300.0, 5.0, 0.1 }, { 343.0 / 0.8, 5.0, 0.1 } };
    cab.panelModes = { { 160.0, 3.0, 0.05 } };
    cab.bodyEq = { { 800.0, 1.0, 2.0 } };
    cab.micPresenceEq = { { 5000.0, 0.8, 3.0 } };
    cab.lengthMs = 40.0;

    // 0 is a closed box, 1 has a rear port, 2 is fully open and 3 half open. The wall is placed
    // only behind the open ones.
    for (int back = 0; back < 4; ++back)
    {
        Cab c = cab;
        c.ported = back == 1;
        c.coneFixedMassFraction = back == 1 ? 0.4 : 0.0;
        c.portRear = back == 1;
        c.openBack = back >= 2;
        c.halfBack = back == 3;
        c.backWallM = back >= 2 ? 0.5 : 0.0;
        c.backWallReflection = 0.7;
        c.openBackFullBelowStep = back == 2;
        auto ctx = makeRenderContext (c, 2048);
        // Starts above 0 Hz. The stride of 7 visits 1, 8, 15 and so on to 1023, just below half
        // the transform size.
        for (std::size_t k = 1; k <= 1024; k += 7)
        {
            const auto v = binResponse (ctx, k);
            ASSERT_TRUE (std::isfinite (v.real()) && std::isfinite (v.imag())) << back << " " << k;
            ASSERT_EQ (ctx.spectrum[k], v);
        }
    }
}

TEST (BinResponse, AllocatesNothingPerBin)
{
    if (! testing_support::AllocationCounter::available())
        GTEST_SKIP() << "allocations are not counted in this build";
    const Cab cab = render_fixtures::builtInCab ("4x10-classic", render_fixtures::defaultMicA());
    // Built before the counter, so that the buffers of the context itself are not counted.
    auto ctx = makeRenderContext (cab, 4096);
    testing_support::AllocationCounter counter;
    for (std::size_t k = 1; k <= 2048; ++k)
        binResponse (ctx, k);
    EXPECT_EQ (counter.count(), 0);
}

TEST (BinResponse, SwitchesThatMustLeaveTheSpectrumAlone)
{
    Cab base = oneDriverCab();
    base.cavityModes = { { 343.0 / (2.0 * base.baffleDepthM), 5.0, 0.3 } }; // the front-to-back mode
    auto spectrumOf = [] (const Cab& cab) {
        auto ctx = makeRenderContext (cab, 1024);
        std::vector<std::complex<double>> out;
        for (std::size_t k = 1; k <= 512; k += 3)
            out.push_back (binResponse (ctx, k));
        return out;
    };
    // `before` prepares both boxes, `change` touches the second only, and `changes` tells whether
    // their spectra must differ.
    struct Case
    {
        const char* what;
        void (*before) (Cab&);
        void (*change) (Cab&);
        bool changes;
    };
    // Cavity mode, back wall and echo each appear twice, once where they must do nothing and once
    // where they must act. The second row shows that the switch works at all, so the first cannot
    // pass merely because it is dead.
    const Case cases[] = {
        { "the front-to-back cavity mode in a fully open back", [] (Cab& c) { c.openBack = true; }, [] (Cab& c) { c.cavityModes.clear(); }, false },
        { "the front-to-back cavity mode in a half back", [] (Cab& c) { c.openBack = c.halfBack = true; }, [] (Cab& c) { c.cavityModes.clear(); }, true },
        { "an open-back tail level without a box tail", [] (Cab& c) { c.openBack = true; }, [] (Cab& c) { c.boxTailOpenGain = 2.0; }, false },
        { "a back wall behind a closed box", [] (Cab&) {}, [] (Cab& c) { c.backWallM = 0.4; c.backWallReflection = 0.8; }, false },
        { "a back wall behind an open box", [] (Cab& c) { c.openBack = true; }, [] (Cab& c) { c.backWallM = 0.4; c.backWallReflection = 0.8; }, true },
        { "a port size on a closed box", [] (Cab&) {}, [] (Cab& c) { c.portAreaCm2 = 400.0; }, false },
        { "a horn level without a horn", [] (Cab&) {}, [] (Cab& c) { c.hornLevelDb = 12.0; }, false },
        { "an echo level in a fully open back", [] (Cab& c) { c.openBack = true; }, [] (Cab& c) { c.boxEchoLevel = 0.3; }, false },
        { "an echo level in a closed box", [] (Cab&) {}, [] (Cab& c) { c.boxEchoLevel = 0.3; }, true },
        { "a jitter time without a decoupled floor", [] (Cab&) {}, [] (Cab& c) { c.coneFloorJitterMs = 2.0; }, false },
    };
    for (const auto& c : cases)
    {
        Cab a = base;
        c.before (a);
        Cab b = a;
        c.change (b);
        // Exact comparison: a row with false demands identical numbers in all the bins taken, one
        // with true is met by a single differing bin.
        EXPECT_EQ (spectrumOf (a) != spectrumOf (b), c.changes) << c.what;
    }
}
