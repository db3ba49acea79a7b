/*
 * Checks the filter design behind the equaliser and the notch measurement. designEq turns an
 * EqBlock into a cascade: butterworthSections appends the high-pass and low-pass sections, then
 * cookbookBiquad supplies one section per bell. Cascades are judged through eqMagnitude, against
 * closed formulas or known points, and through the Q read back from their poles. The last tests
 * feed plain curves on displayGrid to notchDepth, without any filter.
 */
#include "synth/EqDesign.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace vantor;
using namespace vantor::synth;

namespace
{
// Q of a normalised second-order cookbook section designed at frequency, read back
// from its poles: a2 = (1 - α) / (1 + α) and α = sin(w0) / (2Q).
double sectionQ (const Biquad& s, double frequency, double rate)
{
    // Holds only if frequency and rate are those of the design. For 1000 Hz at 48 kHz with Q
    // 0.7071, α is 0.0923 and a2 is 0.8310; solving for α and then for Q gives 0.7071 again.
    const double alpha = (1.0 - s.a2) / (1.0 + s.a2);
    return std::sin (2.0 * std::numbers::pi * frequency / rate) / (2.0 * alpha);
}

EqBlock onEq()
{
    EqBlock eq;
    eq.on = true;
    return eq;
}

// Analytic Butterworth magnitude of order N after the bilinear transform, whose
// frequency axis is tan(πf/fs).
double butterworthDb (bool highPass, int order, double f, double fc)
{
    // The rate is fixed at 48 kHz, so sections compared with this must be designed at 48 kHz. At f
    // = fc the ratio is 1 and the result is -3.01 dB, whatever the order.
    const double ratio = std::tan (std::numbers::pi * f / 48000.0) / std::tan (std::numbers::pi * fc / 48000.0);
    const double r = highPass ? 1.0 / ratio : ratio;
    return -10.0 * std::log10 (1.0 + std::pow (r, 2.0 * order));
}
}

TEST (EqDesign, DisplayGridRunsFrom30HzTo12kHzIn240Points)
{
    const auto& grid = displayGrid();
    ASSERT_EQ (grid.size(), 240u);
    EXPECT_FLOAT_EQ (grid.front(), 30.0f);
    EXPECT_FLOAT_EQ (grid.back(), 12000.0f);
    for (int k = 0; k < 240; ++k)
    {
        // The points are spaced evenly in pitch: 400 is 12000 / 30, spread over 239 steps of about
        // 2.5 % each. The tolerance is relative because the values are stored as float.
        EXPECT_NEAR (grid[static_cast<std::size_t> (k)], 30.0 * std::pow (400.0, k / 239.0), 30.0 * std::pow (400.0, k / 239.0) * 1e-6);
        EXPECT_EQ (grid[static_cast<std::size_t> (k)], curveFrequency (static_cast<std::size_t> (k), 240));
    }
}

TEST (EqDesign, ButterworthSectionQs)
{
    struct Case { int slope; std::vector<double> qs; };
    // Each 6 dB of slope is one order, and an even order N needs N/2 sections with Q = 1 / (2 cos
    // θ). Order 4 has θ = 22.5° and 67.5°, which gives 0.5412 and 1.3066. The lists also fix the
    // order of the sections, lowest Q first.
    const Case cases[] = {
        { 12, { 0.7071 } },
        { 24, { 0.5412, 1.3066 } },
        { 48, { 0.5098, 0.6013, 0.9000, 2.5629 } },
    };
    for (const auto& c : cases)
        for (const bool highPass : { true, false })
        {
            std::vector<Biquad> out;
            butterworthSections (out, highPass, c.slope, 1000.0, 48000.0);
            ASSERT_EQ (out.size(), c.qs.size()) << c.slope;
            for (std::size_t i = 0; i < out.size(); ++i)
                EXPECT_NEAR (sectionQ (out[i], 1000.0, 48000.0), c.qs[i], 5e-5) << c.slope << " section " << i;
        }
}

TEST (EqDesign, ButterworthCascadesFollowTheAnalyticMagnitude)
{
    struct Case { int slope; int order; std::size_t sections; };
    const Case cases[] = { { 6, 1, 1 }, { 12, 2, 1 }, { 24, 4, 2 }, { 48, 8, 4 } };
    for (const auto& c : cases)
        for (const bool highPass : { true, false })
        {
            // The test points run from a quarter of the cutoff to three times it: 30 to 360 Hz for
            // the high-pass, 750 to 9000 Hz for the low-pass. They stay well below Nyquist.
            const double fc = highPass ? 120.0 : 3000.0;
            std::vector<Biquad> out;
            butterworthSections (out, highPass, c.slope, fc, 48000.0);
            ASSERT_EQ (out.size(), c.sections);
            for (const double f : { fc / 4.0, fc / 2.0, fc, fc * 2.0, fc * 3.0 })
                EXPECT_NEAR (eqMagnitude (out, f), butterworthDb (highPass, c.order, f, fc), 1e-6)
                    << "slope " << c.slope << " hp " << highPass << " at " << f;
        }

    // The first-order section has no z^-2 terms.
    std::vector<Biquad> first;
    butterworthSections (first, true, 6, 500.0, 48000.0);
    EXPECT_EQ (first[0].b2, 0.0);
    EXPECT_EQ (first[0].a2, 0.0);
}

TEST (EqDesign, SlopesBetweenFirstAndSecondOrderGiveNoSection)
{
    for (const int slope : { 7, 9, 11 })
    {
        // Starts with one section in the vector, so a size of 1 shows both that nothing was
        // appended and that existing sections were kept.
        std::vector<Biquad> out { Biquad {} };
        butterworthSections (out, true, slope, 100.0, 48000.0);
        EXPECT_EQ (out.size(), 1u) << slope;
    }
    // The same holds one level up: a high-pass with such a slope is left out of the design without
    // an error.
    auto eq = onEq();
    eq.highPassHz = 80.0;
    eq.highPassSlope = 9;
    EXPECT_TRUE (designEq (eq, 48000.0).empty());
}

TEST (EqDesign, CookbookSectionsMeetTheirDefiningPoints)
{
    struct Case { const char* type; double f, q, gain, at, expectedDb; };
    const double nyquist = 24000.0;
    // Peaks are checked at their centre and far from it, shelves at 0 Hz and at Nyquist. These are
    // points where the bilinear transform leaves the gain exact, so the tolerance can be 1e-6.
    const Case cases[] = {
        { "peak", 1000.0, 1.0, 6.0, 1000.0, 6.0 },
        { "peak", 250.0, 4.0, -12.0, 250.0, -12.0 },
        { "peak", 250.0, 4.0, -12.0, 0.0, 0.0 },
        { "lowshelf", 200.0, 0.7, 9.0, 0.0, 9.0 },
        { "lowshelf", 200.0, 0.7, 9.0, nyquist, 0.0 },
        { "highshelf", 4000.0, 0.7, -5.0, 0.0, 0.0 },
        { "highshelf", 4000.0, 0.7, -5.0, nyquist, -5.0 },
        { "lp", 2000.0, 2.0, 10.0, 0.0, 0.0 },                        // gain ignored
        { "lp", 2000.0, 2.0, 10.0, 2000.0, 20.0 * std::log10 (2.0) }, // |H(w0)| = Q
        { "hp", 2000.0, 0.5, 10.0, nyquist, 0.0 },
        { "hp", 2000.0, 0.5, 10.0, 2000.0, 20.0 * std::log10 (0.5) },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (eqMagnitude ({ cookbookBiquad (c.type, c.f, c.q, c.gain, 48000.0) }, c.at), c.expectedDb, 1e-6)
            << c.type << " " << c.f << " at " << c.at;

    // A peak with +6 dB reads 6.000 dB at its centre.
    const auto peak = cookbookBiquad ("peak", 1000.0, 1.0, 6.0, 48000.0);
    // An empty cascade reads exactly 0 dB. A high-pass has no output at 0 Hz, where the magnitude
    // stops at a floor of -600 dB instead of going to minus infinity.
    EXPECT_NEAR (eqMagnitude ({ peak }, 1000.0), 6.0, 5e-4);
    EXPECT_EQ (eqMagnitude ({}, 1000.0), 0.0);
    EXPECT_NEAR (eqMagnitude ({ cookbookBiquad ("hp", 1000.0, 0.7, 0.0, 48000.0) }, 0.0), -600.0, 1e-9);
}

TEST (EqDesign, UnknownOrMiscasedTypesPassThrough)
{
    // Type names are compared as they stand, with case and trailing spaces counting. An unmatched
    // name yields the identity section, which passes the signal unchanged instead of silencing it.
    for (const std::string type : { "", "bell", "Peak", "HP", "lowShelf", "peak " })
        EXPECT_EQ (cookbookBiquad (type, 1000.0, 1.0, 6.0, 48000.0), (Biquad { 1.0, 0.0, 0.0, 0.0, 0.0 })) << type;
}

TEST (EqDesign, DesignedCascadeIsHighPassLowPassThenBellsInOrder)
{
    auto eq = onEq();
    eq.highPassHz = 60.0;
    eq.highPassSlope = 24;
    eq.lowPassHz = 9000.0;
    eq.lowPassSlope = 6;
    // A BellBand lists Hz, dB, Q, whereas cookbookBiquad takes frequency, Q, gain. The second bell
    // has 0 dB and must leave no section behind.
    eq.bells[0] = { 250.0, 3.0, 1.0 };
    eq.bells[1] = { 800.0, 0.0, 1.0 };
    eq.bells[2] = { 3500.0, -4.0, 2.0 };

    std::vector<Biquad> expected;
    butterworthSections (expected, true, 24, 60.0, 44100.0);
    butterworthSections (expected, false, 6, 9000.0, 44100.0);
    expected.push_back (cookbookBiquad ("peak", 250.0, 1.0, 3.0, 44100.0));
    expected.push_back (cookbookBiquad ("peak", 3500.0, 2.0, -4.0, 44100.0));
    // Two sections for slope 24, one for slope 6 and two for the bells make five. They are
    // compared exactly and in order.
    EXPECT_EQ (designEq (eq, 44100.0), expected);
}

TEST (EqDesign, OffOrFlatEqGivesNoSections)
{
    EqBlock loud;
    loud.highPassHz = 100.0;
    loud.bells[0].db = 6.0;
    EXPECT_TRUE (designEq (loud, 48000.0).empty()); // off

    auto flat = onEq();
    // Both gains lie just inside the threshold of 0.05 dB, below which a bell counts as flat.
    flat.bells[0].db = 0.049;
    flat.bells[1].db = -0.049;
    EXPECT_TRUE (designEq (flat, 48000.0).empty());
}

TEST (EqDesign, BellThresholdAndFrequencyLimit)
{
    // The limit is 0.45 times the rate and is itself excluded. A low-pass or bell at or above it
    // is dropped, while a high-pass is kept and moved down to it. A filter frequency of 0 leaves
    // that filter out.
    struct Case { double hpHz, lpHz, bellHz, bellDb; std::size_t sections; };
    // At 48 kHz the limit is 21600 Hz. Slopes are 12: one section per filter.
    const Case cases[] = {
        { 0.0, 0.0, 1000.0, 0.05, 1 },
        { 0.0, 0.0, 1000.0, -0.05, 1 },
        { 0.0, 0.0, 1000.0, 0.04, 0 },
        { 0.0, 0.0, 21599.0, 3.0, 1 },
        { 0.0, 0.0, 21600.0, 3.0, 0 },
        { 0.0, 21599.0, 1000.0, 0.0, 1 },
        { 0.0, 21600.0, 1000.0, 0.0, 0 },
        { 0.0, 30000.0, 1000.0, 0.0, 0 },
        { 22000.0, 0.0, 1000.0, 0.0, 1 },
    };
    for (const auto& c : cases)
    {
        auto eq = onEq();
        eq.highPassHz = c.hpHz;
        eq.lowPassHz = c.lpHz;
        eq.bells[1] = { c.bellHz, c.bellDb, 1.0 };
        EXPECT_EQ (designEq (eq, 48000.0).size(), c.sections) << c.hpHz << " " << c.lpHz << " " << c.bellHz << " " << c.bellDb;
    }

    // A high-pass above the limit is designed at the limit.
    auto eq = onEq();
    eq.highPassHz = 22000.0;
    const auto sections = designEq (eq, 48000.0);
    ASSERT_EQ (sections.size(), 1u);
    // Reading -3.01 dB at 21600 Hz shows that the cutoff has moved; designed at 22000 Hz the
    // section would be lower there.
    EXPECT_NEAR (eqMagnitude (sections, 21600.0), -10.0 * std::log10 (2.0), 1e-6);
    EXPECT_NEAR (sectionQ (sections[0], 21600.0, 48000.0), std::sqrt (0.5), 1e-9);
}

TEST (EqDesign, BellsThatCannotBeDesignedAreLeftOut)
{
    // A bell without a positive Q or frequency has no meaningful section; it must not
    // put non-finite coefficients into the cascade.
    for (const BellBand bell : { BellBand { 1000.0, 6.0, 0.0 }, BellBand { 1000.0, 6.0, -1.0 },
                                 BellBand { 0.0, 6.0, 1.0 }, BellBand { 1000.0, 6.0, NAN },
                                 BellBand { 1000.0, INFINITY, 1.0 } })
    {
        auto eq = onEq();
        eq.bells[0] = bell;
        // The valid third bell shows that just the bad one is skipped and the rest of the cascade
        // survives.
        eq.bells[2] = { 3500.0, 2.0, 1.0 };
        const auto sections = designEq (eq, 48000.0);
        ASSERT_EQ (sections.size(), 1u) << bell.hz << " " << bell.db << " " << bell.q;
        EXPECT_TRUE (std::isfinite (eqMagnitude (sections, 1000.0)));
    }
    auto eq = onEq();
    eq.highPassHz = 100.0;
    // A rate of zero or NaN gives an empty cascade, even with a filter that could be designed at a
    // usable rate.
    EXPECT_TRUE (designEq (eq, 0.0).empty());
    EXPECT_TRUE (designEq (eq, NAN).empty());
}

TEST (EqDesign, NotchDepthOfFlatRampAndEmptyCurves)
{
    EXPECT_TRUE (notchDepth ({}).empty());
    EXPECT_EQ (notchDepth (std::vector<float> (240, -7.5f)), std::vector<float> (240, 0.0f));

    // A steady slope has its window mean on itself: no notch anywhere.
    std::vector<float> ramp (240);
    for (std::size_t k = 0; k < ramp.size(); ++k)
        ramp[k] = -0.2f * static_cast<float> (k);
    for (const float d : notchDepth (ramp))
        EXPECT_NEAR (d, 0.0f, 1e-4f);
}

TEST (EqDesign, NotchDepthMeasuresASharpDipInsideTheRangeOnly)
{
    const auto& grid = displayGrid();
    // Picks the grid point nearest in Hz, so that each dip occupies exactly one point.
    const auto nearest = [&] (float f)
    {
        std::size_t best = 0;
        for (std::size_t k = 0; k < grid.size(); ++k)
            if (std::abs (grid[k] - f) < std::abs (grid[best] - f))
                best = k;
        return best;
    };
    const auto at500 = nearest (500.0f);
    std::vector<float> curve (240, 0.0f);
    curve[at500] = -12.0f;
    curve[nearest (35.0f)] = -12.0f;
    curve[nearest (10000.0f)] = -12.0f;

    // Third of an octave = 9 points each side: the mean over 19 points holds the dip once.
    const auto depth = notchDepth (curve);
    // The window mean is -12/19 = -0.63 dB, so the dip measures 11.37 dB, not 12. Its neighbours
    // lie 0.63 dB above the same mean, and such negative depths are returned as exactly 0.
    EXPECT_NEAR (depth[at500], 12.0 - 12.0 / 19.0, 1e-5);
    for (std::size_t k = 0; k < depth.size(); ++k)
    {
        // Outside the range nothing counts; inside, the dip's neighbours sit above their mean.
        if (k != at500)
        {
            EXPECT_EQ (depth[k], 0.0f) << k;
        }
    }
}
