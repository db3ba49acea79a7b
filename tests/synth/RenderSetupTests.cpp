#include "RenderFixtures.h"

#include "synth/BinResponse.h"
#include "synth/Fft.h"
#include "synth/RenderContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <set>
#include <tuple>

using namespace vantor::synth;
using render_fixtures::oneDriverCab;

namespace
{
}

TEST (RenderSetup, ConeGridHasEqualAreaRingsSummingToOne)
{
    Cab cab = oneDriverCab();
    cab.driverXy = { { 0.1, -0.2 }, { -0.1, 0.2 } };
    const auto ctx = makeRenderContext (cab, 1024);
    ASSERT_EQ (ctx.conePoints.size(), 2u);
    for (const auto& points : ctx.conePoints)
    {
        ASSERT_EQ (points.size(), 112u);
        double total = 0.0;
        for (int ring = 0; ring < 7; ++ring)
        {
            double share = 0.0;
            for (int j = 0; j < 16; ++j)
                share += points[ring * 16 + j].weight;
            // An annulus from i/7 to (i+1)/7 of the radius holds (2i+1)/49 of the area.
            EXPECT_NEAR (share, (2.0 * ring + 1.0) / 49.0, 1e-15) << ring;
            total += share;
        }
        EXPECT_NEAR (total, 1.0, 1e-14);
    }
    // Points lie on their ring, behind the baffle, deeper towards the centre.
    const auto& p = ctx.conePoints[0];
    const double r = cab.effectiveRadiusM;
    for (const auto& pt : p)
    {
        EXPECT_NEAR (std::hypot (pt.x - 0.1, pt.y + 0.2), pt.rho * r, 1e-12);
        EXPECT_NEAR (pt.z, -cab.coneDepthFraction * r * (1.0 - pt.rho), 1e-15);
    }
    // Odd rings are turned by half a step.
    EXPECT_NEAR (p[16].phi, 0.5 * 2.0 * pi / 16.0, 1e-15);
    EXPECT_NEAR (p[32].phi, 0.0, 1e-15);
}

TEST (RenderSetup, JitterHashAndNoiseSeedMatchTheirWorkedValues)
{
    EXPECT_EQ (jitterHash (1u), 1753845952u);
    EXPECT_EQ (jitterHash (0x1991Au), 4123890341u);
    EXPECT_EQ (jitterHash (0x1EF0u), 2838650396u);

    Cab cab = oneDriverCab();
    EXPECT_EQ (noiseTailSeed (cab), 2944902013u); // 0.6 x 0.6 x 0.4 m, one driver
    const std::uint32_t words[] = { 1000600u, 1000600u, 1000400u, 1001000u };
    EXPECT_EQ (fnv1aWords (words, 4), 2944902013u);

    XorShift32 random { 2944902013u };
    EXPECT_NEAR (random.next(), -0.6958619, 5e-8);
    EXPECT_NEAR (random.next(), 0.4534597, 5e-8);
    EXPECT_NEAR (random.next(), -0.0332457, 5e-8);
}

TEST (RenderSetup, ConeJitterOnlyWithADecoupledFloor)
{
    Cab cab = oneDriverCab();
    cab.driverXy = { { 0.0, 0.0 }, { 0.3, 0.0 } };
    EXPECT_TRUE (makeRenderContext (cab, 256).jitter.empty());

    cab.coneDecoupleFloor = 0.1;
    cab.coneFloorJitterMs = 0.5;
    const auto ctx = makeRenderContext (cab, 256);
    ASSERT_EQ (ctx.jitter.size(), 2u);
    EXPECT_NEAR (ctx.jitter[0][0], 1753845952.0 / 4294967296.0 * 0.5e-3, 1e-15);
    EXPECT_NEAR (ctx.jitter[0][1], 4123890341.0 / 4294967296.0 * 0.5e-3, 1e-15);
    EXPECT_NEAR (ctx.jitter[1][0], 2838650396.0 / 4294967296.0 * 0.5e-3, 1e-15);
}

TEST (RenderSetup, ModeShapesFollowRadialAndAngularOrders)
{
    Cab cab = oneDriverCab();
    ConeMode axisymmetric;
    axisymmetric.radialOrder = 2;
    axisymmetric.radialPhase = 0.3;
    ConeMode rocking = axisymmetric;
    rocking.angularOrder = 1;
    rocking.angularPhase = 0.7;
    rocking.asymmetry = 0.2;
    cab.driverModes = { { axisymmetric, rocking } };
    const auto ctx = makeRenderContext (cab, 256);
    ASSERT_EQ (ctx.modeShapes[0].size(), 2u);
    for (std::size_t p = 0; p < 112; p += 13)
    {
        const auto& pt = ctx.conePoints[0][p];
        const double radial = std::cos (2.0 * pi * pt.rho + 0.3);
        EXPECT_NEAR (ctx.modeShapes[0][0][p], radial, 1e-14);
        EXPECT_NEAR (ctx.modeShapes[0][1][p], radial * (std::cos (pt.phi + 0.7) + 0.2), 1e-14);
    }
}

TEST (RenderSetup, CoilFilterIsAMinimumPhaseHalfOrderLowPass)
{
    Cab cab = oneDriverCab();
    const std::size_t n = 4096;
    for (const auto& c : makeRenderContext (cab, n).coilSpectrum)
        EXPECT_EQ (c, std::complex<double> (1.0, 0.0));

    cab.coilCornerHz = 1300.0;
    auto coil = makeRenderContext (cab, n).coilSpectrum;
    ASSERT_EQ (coil.size(), n);
    for (std::size_t k : { 1u, 40u, 111u, 500u, 2047u })
    {
        const double f = k * cab.sampleRate / n;
        EXPECT_NEAR (std::abs (coil[k]), std::pow (1.0 + (f / 1300.0) * (f / 1300.0), -0.25), 1e-9) << k;
        EXPECT_LT (std::arg (coil[k]), 0.0) << k; // a low-pass lags
    }
    // Minimum phase means causal: the impulse response lives at the start.
    vantor::fftInPlaceDouble (coil, true);
    double early = 0.0, late = 0.0;
    for (std::size_t i = 0; i < n; ++i)
        (i < n / 2 ? early : late) += std::norm (coil[i]);
    EXPECT_LT (late, 1e-4 * early);
}

TEST (RenderSetup, RoomImagesAreTheFirstAndSecondOrderMirrors)
{
    RoomWalls walls { -2.0, 3.0, -0.5, 2.5, -1.5, 4.5 };
    const auto images = roomImages (0.4, 0.1, -0.2, 1.0, walls);
    ASSERT_EQ (images.size(), 23u);
    int first = 0;
    std::set<std::tuple<double, double, double>> seen;
    for (const auto& img : images)
    {
        const int total = img.order + img.floorCount;
        EXPECT_TRUE (total == 1 || total == 2);
        EXPECT_FALSE (img.floorCount == 1 && img.order == 0) << "the plain floor image belongs to the direct sum";
        first += total == 1 ? 1 : 0;
        EXPECT_TRUE (seen.insert ({ img.x, img.y, img.z }).second);
        // One reflection off the back or front wall turns the source round.
        const bool zFlipped = std::abs (img.z + 2.8) < 1e-12 || std::abs (img.z - 9.2) < 1e-12;
        EXPECT_EQ (img.facing, zFlipped ? -1.0 : 1.0);
    }
    EXPECT_EQ (first, 5);
    // Specific mirrors: the left wall, the ceiling, the back wall.
    auto has = [&] (double x, double y, double z) {
        for (const auto& img : images)
            if (std::abs (img.x - x) < 1e-12 && std::abs (img.y - y) < 1e-12 && std::abs (img.z - z) < 1e-12)
                return true;
        return false;
    };
    EXPECT_TRUE (has (-4.4, 0.1, -0.2));
    EXPECT_TRUE (has (0.4, 4.9, -0.2));
    EXPECT_TRUE (has (0.4, 0.1, -2.8));
    EXPECT_TRUE (has (0.4, -1.1, -2.8)); // floor and back wall together
}

TEST (RenderSetup, RoomAddsImagesAndTailsOnlyWhenGiven)
{
    Cab cab = oneDriverCab();
    cab.driverXy = { { -0.1, 0.0 }, { 0.1, 0.0 } };
    auto ctx = makeRenderContext (cab, 2048);
    for (const auto& list : ctx.frontImages)
        EXPECT_TRUE (list.empty());
    EXPECT_TRUE (ctx.roomTailLow.empty());
    EXPECT_TRUE (ctx.roomTailHigh.empty());

    cab.roomWidthM = 4.0;
    cab.roomLengthM = 5.0;
    cab.roomHeightM = 2.6;
    cab.roomAbsorption = 0.2;
    cab.roomAbsorptionHigh = 0.5;
    cab.lengthMs = 30.0;
    ctx = makeRenderContext (cab, 2048);
    ASSERT_EQ (ctx.frontImages.size(), 2u);
    for (std::size_t d = 0; d < 2; ++d)
    {
        EXPECT_EQ (ctx.frontImages[d].size(), 23u);
        EXPECT_EQ (ctx.rearImages[d].size(), 23u);
    }
    ASSERT_EQ (ctx.roomTailLow.size(), 2048u);
    // More absorption, less reverberant energy.
    double low = 0.0, high = 0.0;
    for (std::size_t k = 0; k < 2048; ++k)
    {
        low += std::norm (ctx.roomTailLow[k]);
        high += std::norm (ctx.roomTailHigh[k]);
    }
    EXPECT_GT (low, high);

    // The noise depends on the microphone only through its quarter-metre cell.
    // (Its level follows the distance to the source; its shape is the noise.)
    auto sameNoise = [&] (const Cab& other) {
        const auto tail = makeRenderContext (other, 2048).roomTailLow;
        const double scale = tail[0].real() / ctx.roomTailLow[0].real();
        for (std::size_t k = 0; k < tail.size(); ++k)
            if (std::abs (tail[k] - scale * ctx.roomTailLow[k]) > 1e-9 * std::abs (tail[k]) + 1e-15)
                return false;
        return true;
    };
    Cab near = cab;
    near.micDistanceM = 0.06;
    EXPECT_TRUE (sameNoise (near));
    Cab far = cab;
    far.micDistanceM = 0.5;
    EXPECT_FALSE (sameNoise (far));
}

TEST (RenderSetup, NoiseTailsAreQuietAtFirstWithUnitEnergy)
{
    Cab cab = oneDriverCab();
    const std::size_t n = 4096;
    auto spectrum = noiseTailSpectrum (12.0, cab, n, 0u);
    double energy = 0.0;
    for (const auto& v : spectrum)
        energy += std::norm (v);
    EXPECT_NEAR (energy / n, 1.0, 1e-9); // Parseval: unit energy in time

    auto signal = spectrum;
    vantor::fftInPlaceDouble (signal, true);
    for (std::size_t i = 0; i <= 48; ++i) // the first millisecond at 48 kHz
        EXPECT_NEAR (signal[i].real(), 0.0, 1e-12) << i;
    EXPECT_NE (signal[100].real(), 0.0);

    const auto other = noiseTailSpectrum (12.0, cab, n, 0x9E3779B9u);
    EXPECT_NE (other, spectrum);
    EXPECT_EQ (noiseTailSpectrum (12.0, cab, n, 0u), spectrum);
}

TEST (RenderSetup, TailsAndBoxTailWeightFollowTheBack)
{
    Cab cab = oneDriverCab();
    auto ctx = makeRenderContext (cab, 512);
    EXPECT_TRUE (ctx.topTail.empty());
    EXPECT_TRUE (ctx.boxTail.empty());

    cab.boxTailGain = 0.5;
    cab.boxTailOpenGain = 0.1;
    cab.topTailGain = 0.2;
    ctx = makeRenderContext (cab, 512);
    EXPECT_EQ (ctx.topTail.size(), 512u);
    EXPECT_EQ (ctx.boxTail.size(), 512u);
    EXPECT_DOUBLE_EQ (ctx.boxTailWeight, 0.5);

    cab.openBack = true;
    EXPECT_DOUBLE_EQ (makeRenderContext (cab, 512).boxTailWeight, 0.1);
    cab.halfBack = true;
    cab.halfBackClosedFraction = 0.25;
    EXPECT_DOUBLE_EQ (makeRenderContext (cab, 512).boxTailWeight, 0.1 * 0.75 + 0.5 * 0.25);
}

TEST (RenderSetup, MicrophoneFrameTiltsTowardsTheFirstDriverAxis)
{
    Cab cab = oneDriverCab();
    cab.driverXy = { { 0.2, 0.1 } };
    cab.micX = 0.0;
    cab.micY = 1.0;
    cab.micDistanceM = 0.08;
    cab.micAngleDeg = 30.0;
    auto ctx = makeRenderContext (cab, 256);
    EXPECT_NEAR (ctx.mic.x, 0.2, 1e-15);
    EXPECT_NEAR (ctx.mic.y, 0.1 + cab.effectiveRadiusM, 1e-15);
    EXPECT_NEAR (ctx.mic.z, 0.08, 1e-15);
    EXPECT_NEAR (ctx.mic.ax, 0.0, 1e-15);
    EXPECT_NEAR (ctx.mic.ay, -0.5, 1e-12);
    EXPECT_NEAR (ctx.mic.az, -std::sqrt (3.0) / 2.0, 1e-12);

    cab.micY = 0.0; // on the axis it tilts towards -x
    ctx = makeRenderContext (cab, 256);
    EXPECT_NEAR (ctx.mic.ax, -0.5, 1e-12);

    cab.micDistanceM = 0.0; // never on a source
    EXPECT_DOUBLE_EQ (makeRenderContext (cab, 256).mic.z, 0.001);
}

TEST (RenderSetup, FirstArrivalGrowsByTheExtraDistanceOverTheSpeedOfSound)
{
    // A flat cone keeps the same nearest point; a recessed one hands over from the
    // centre to the rim as the microphone backs off, so it grows a little slower.
    for (const double depth : { 0.0, 0.25 })
    {
        Cab cab = oneDriverCab();
        cab.coneDepthFraction = depth;
        cab.micDistanceM = 0.05;
        const double t = makeRenderContext (cab, 256).firstArrival;
        for (double d : { 0.01, 0.1, 0.5 })
        {
            Cab moved = cab;
            moved.micDistanceM += d;
            const double dt = makeRenderContext (moved, 256).firstArrival - t;
            EXPECT_NEAR (dt, d / 343.0, (depth == 0.0 ? 0.02 : 0.05) * d / 343.0) << depth << " " << d;
        }
    }
    Cab cab = oneDriverCab();
    cab.firstArrivalS = 0.0123;
    EXPECT_DOUBLE_EQ (makeRenderContext (cab, 256).firstArrival, 0.0123);
}

TEST (RenderSetup, FirstArrivalIsTheEarliestDirectSourceNotOnlyTheCone)
{
    // The microphone right at the horn mouth of a box: the horn arrives well before
    // any cone point, and time zero must follow it.
    auto spec = render_fixtures::defaultMicA();
    const Cab base = render_fixtures::builtInCab ("1x15-classic", spec);
    ASSERT_TRUE (base.hasHorn);
    const double r = base.effectiveRadiusM;
    spec.x = (base.hornX - base.driverXy[0].x) / r;
    spec.y = (base.hornY - base.driverXy[0].y) / r;
    spec.distance = 0.01;
    const Cab cab = render_fixtures::builtInCab ("1x15-classic", spec);
    const auto ctx = makeRenderContext (cab, 256);
    const double horn = std::hypot (ctx.mic.x - cab.hornX, ctx.mic.y - cab.hornY, ctx.mic.z + cab.hornExtraDepthM) / 343.0;
    double cone = 1e9;
    for (const auto& p : ctx.conePoints[0])
        cone = std::min (cone, std::hypot (p.x - ctx.mic.x, p.y - ctx.mic.y, p.z - ctx.mic.z) / 343.0);
    ASSERT_LT (horn, cone);
    EXPECT_NEAR (ctx.firstArrival, horn, 1e-12);

    // Where the cone is nearest, time zero is the nearest cone point.
    const auto capCtx = makeRenderContext (base, 256);
    double capCone = 1e9;
    for (const auto& p : capCtx.conePoints[0])
        capCone = std::min (capCone, std::hypot (p.x - capCtx.mic.x, p.y - capCtx.mic.y, p.z - capCtx.mic.z) / 343.0);
    EXPECT_DOUBLE_EQ (capCtx.firstArrival, capCone);
}

TEST (RenderSetup, ReferenceMicrophoneAndDistanceSums)
{
    Cab cab = oneDriverCab();
    cab.sectionOffset = -0.5;
    cab.sectionDistanceM = 0.1;
    cab.sectionTiltDeg = 20.0;
    cab.hasHorn = true;
    cab.hornX = 0.2;
    cab.hornY = 0.15;
    cab.micDistanceM = 0.07;
    const auto ctx = makeRenderContext (cab, 256);
    const double r = cab.effectiveRadiusM;
    EXPECT_NEAR (ctx.referenceMic.x, -0.5 * r, 1e-15);
    EXPECT_NEAR (ctx.referenceMic.ax, std::sin (20.0 * pi / 180.0), 1e-12); // towards +x, the driver's axis
    EXPECT_NEAR (ctx.hornToReference[0], 0.2 + 0.5 * r, 1e-15);
    EXPECT_NEAR (ctx.hornToReference[2], -cab.hornExtraDepthM - 0.1, 1e-15);
    EXPECT_NEAR (ctx.hornReferenceDistance, std::hypot (0.2 + 0.5 * r, 0.15, cab.hornExtraDepthM + 0.1), 1e-15);
    // Far from a small cone, the weighted inverse distances approach 1 / distance.
    double s1 = 0.0;
    for (const auto& p : ctx.conePoints[0])
        s1 += p.weight / std::hypot (p.x, p.y, p.z - 0.07);
    EXPECT_NEAR (ctx.directSum, s1, 1e-12);
    const double reach = cab.coneDepthFraction * r + 0.07;
    EXPECT_NEAR (ctx.rimExtra, std::hypot (reach, r) - reach, 1e-15);
}
