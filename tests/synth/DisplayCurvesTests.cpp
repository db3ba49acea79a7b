/*
 * Checks the level curves drawn for impulse responses and the notch marks derived from them. Test
 * signals go through responseCurve, blendCurve or irDisplayCurve, which give 240 levels in dB on
 * the frequencies of displayGrid; notchMarks then takes such curves and returns a depth for each
 * point. Most inputs are lone impulses, whose spectrum is flat, so the expected levels can be
 * worked out by hand. The tolerances of notchMarks come from the current catalogue, which one test
 * replaces for the length of a scope.
 */
#include "synth/DisplayCurves.h"

#include "synth/Catalogue.h"
#include "synth/EqDesign.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

using namespace vantor;
using namespace vantor::synth;

namespace
{
// The index must be below the length, since the write is not range-checked.
std::vector<float> impulseAt (std::size_t length, std::size_t at, float height = 1.0f)
{
    std::vector<float> x (length, 0.0f);
    x[at] = height;
    return x;
}

// Distance is measured in Hz, not in octaves, and on a tie the lower point wins because the
// comparison is strict.
std::size_t nearestGridPoint (float f)
{
    const auto& grid = displayGrid();
    std::size_t best = 0;
    for (std::size_t k = 0; k < grid.size(); ++k)
        if (std::abs (grid[k] - f) < std::abs (grid[best] - f))
            best = k;
    return best;
}

// The impulse response of a cascade, run in double precision.
std::vector<float> filteredImpulse (const std::vector<Biquad>& sections, std::size_t length)
{
    // Sections run in series: each one filters the complete output of the one before, starting
    // from zero history. Samples are narrowed to float only on return, so rounding does not build
    // up along the cascade.
    std::vector<double> x (length, 0.0);
    x[0] = 1.0;
    for (const auto& s : sections)
    {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (auto& v : x)
        {
            // The sections are normalised, with a leading feedback coefficient of 1, so nothing is
            // divided here.
            const double y = s.b0 * v + s.b1 * x1 + s.b2 * x2 - s.a1 * y1 - s.a2 * y2;
            x2 = x1;
            x1 = v;
            y2 = y1;
            y1 = y;
            v = y;
        }
    }
    return { x.begin(), x.end() };
}

// A failed ASSERT leaves this helper but not the calling test. The size check stops an empty curve
// from passing the loop without a single comparison.
void expectFlat (const std::vector<float>& curve, float level, float tolerance)
{
    ASSERT_EQ (curve.size(), 240u);
    for (std::size_t k = 0; k < curve.size(); ++k)
        ASSERT_NEAR (curve[k], level, tolerance) << "point " << k;
}
}

TEST (ResponseCurve, EmptyIrOrUnusableRateGivesNoCurve)
{
    EXPECT_TRUE (responseCurve ({}, 48000.0).empty());
    // The last two rates are not finite, so a plain test for a positive rate would let infinity
    // through.
    for (const double rate : { 0.0, -48000.0, std::nan (""), HUGE_VAL })
        EXPECT_TRUE (responseCurve (impulseAt (16, 0), rate).empty()) << rate;
}

TEST (ResponseCurve, AnImpulseIsFlatAtZeroWhateverItsDelayAndHeight)
{
    expectFlat (responseCurve (impulseAt (1, 0), 48000.0), 0.0f, 1e-4f);
    // Delay changes phase alone, which a level curve does not show. The height of 0.25 would read
    // -12.04 dB, but levelling to the mid range takes it away.
    expectFlat (responseCurve (impulseAt (16384, 300, 0.25f), 44100.0), 0.0f, 1e-4f);
}

TEST (ResponseCurve, OnlyTheFirst65536SamplesCount)
{
    // An echo beyond the cut would comb the response if it were heard.
    auto ir = impulseAt (80000, 0);
    ir[70000] = 0.9f;
    expectFlat (responseCurve (ir, 48000.0), 0.0f, 1e-4f);
}

TEST (ResponseCurve, AveragesTheSemitoneBandAndLevelsTheMidRange)
{
    // h = δ[0] + 0.5 δ[1] has |X(ω)|² = 1.25 + cos ω at every bin: the expected curve
    // follows from the band limits alone.
    std::vector<float> ir { 1.0f, 0.5f };
    // The two samples are treated as zero-filled to 65536 points, which puts the bins 0.732 Hz
    // apart.
    const double rate = 48000.0, binHz = rate / 65536.0;
    const auto& grid = displayGrid();
    std::vector<double> expected (240);
    double mid = 0.0;
    int count = 0;
    for (std::size_t k = 0; k < 240; ++k)
    {
        // The band reaches one semitone to each side, rounded outwards so that it holds at least
        // one bin. At 30 Hz the limits are 38.66 and 43.40 bins, so bins 38 to 44 count, seven in
        // all.
        const auto lo = static_cast<int> (std::floor (grid[k] / 1.0594630943592953 / binHz));
        const auto hi = static_cast<int> (std::ceil (grid[k] * 1.0594630943592953 / binHz));
        double p = 0.0;
        for (int i = lo; i <= hi; ++i)
            p += 1.25 + std::cos (2.0 * std::numbers::pi * i / 65536.0);
        // Power is averaged first and turned into dB afterwards; a mean of dB values would weigh
        // dips more heavily.
        expected[k] = 10.0 * std::log10 (p / (hi - lo + 1));
        // The reference is the mean of the dB values at grid points from 100 to 5000 Hz. It is
        // subtracted from the whole curve, which puts the mid range at 0 dB on average.
        if (grid[k] >= 100.0f && grid[k] <= 5000.0f)
        {
            mid += expected[k];
            ++count;
        }
    }
    const auto curve = responseCurve (ir, rate);
    ASSERT_EQ (curve.size(), 240u);
    for (std::size_t k = 0; k < 240; ++k)
        EXPECT_NEAR (curve[k], expected[k] - mid / count, 1e-4) << k;
}

TEST (ResponseCurve, NonFiniteSamplesCountAsSilence)
{
    auto ir = impulseAt (64, 0);
    // A single NaN taken into the transform would spread to the bins and spoil the complete curve.
    ir[10] = NAN;
    ir[20] = INFINITY;
    expectFlat (responseCurve (ir, 48000.0), 0.0f, 1e-4f);
}

TEST (BlendCurve, EqualPartsAddThreeDecibels)
{
    std::vector<float> a (4000);
    // A decaying sweep stands in for a real response. Its shape cancels out: the summed signal has
    // power 4|X|² against 2|X|² for the separate parts, a ratio of 2 or 3.01 dB.
    for (std::size_t i = 0; i < a.size(); ++i)
        a[i] = static_cast<float> (std::exp (-0.002 * i) * std::sin (0.05 * i + 0.001 * i * i * 0.01));
    // The sine starts at 0, so this adds a lone impulse, which contributes equally at each
    // frequency.
    a[0] = 1.0f;
    expectFlat (blendCurve (a, a, 48000.0), static_cast<float> (10.0 * std::log10 (2.0)), 1e-3f);
}

TEST (BlendCurve, OppositePartsCancelCompletely)
{
    const auto a = impulseAt (100, 3, 0.5f);
    const auto b = impulseAt (100, 3, -0.5f);
    // The sum is exactly zero, so the power floor of 1e-20 decides the level. It comes to about
    // -197 dB instead of minus infinity.
    const auto curve = blendCurve (a, b, 48000.0);
    ASSERT_EQ (curve.size(), 240u);
    // Each part has |X|² = 0.25: the level is 10·log10(1e-20 / 0.5).
    for (const float level : curve)
        EXPECT_NEAR (level, 10.0 * std::log10 (1e-20 / 0.5), 0.01);
}

TEST (BlendCurve, EmptyPartsOrUnusableRateGiveNoCurve)
{
    const auto a = impulseAt (10, 0);
    EXPECT_TRUE (blendCurve (a, {}, 48000.0).empty());
    EXPECT_TRUE (blendCurve ({}, a, 48000.0).empty());
    EXPECT_TRUE (blendCurve (a, a, 0.0).empty());
}

TEST (BlendCurve, LongPartsGrowTheTransformAndUseTheShorterLength)
{
    // Both parts are a lone impulse past 65536 samples: cut there they would be silent
    // and read -3 dB instead of +3 dB.
    const auto a = impulseAt (70001, 70000);
    expectFlat (blendCurve (a, a, 48000.0), static_cast<float> (10.0 * std::log10 (2.0)), 1e-3f);

    // Only the shorter length of both parts is used.
    auto b = impulseAt (70001, 0);
    b[70000] = -1.0f;
    const auto longA = impulseAt (70001, 0);
    const auto shortA = impulseAt (100, 0);
    // Cut to 100 samples, b is the same lone impulse as shortA and the pair reads 3.01 dB. Against
    // longA the negative echo at 70000 stays in and combs the curve, so the two results must
    // differ.
    expectFlat (blendCurve (shortA, b, 48000.0), static_cast<float> (10.0 * std::log10 (2.0)), 1e-3f);
    EXPECT_NE (blendCurve (longA, b, 48000.0), blendCurve (shortA, b, 48000.0));
}

TEST (IrDisplayCurve, EqOffOrFlatLeavesTheResponseCurve)
{
    auto ir = impulseAt (512, 0);
    // The second sample makes the curve uneven, so equality with it is a stronger check than
    // equality with a flat line.
    ir[7] = -0.6f;
    const auto plain = responseCurve (ir, 48000.0);

    // A bell of 9 dB is set but the block is off, so it must not count. The comparison is exact,
    // which means that no EQ step may touch the values. irDisplayCurve takes no rate; its result
    // is that of 48 kHz.
    EqBlock off;
    off.bells[0].db = 9.0;
    EXPECT_EQ (irDisplayCurve (ir, off), plain);
    EqBlock flat;
    flat.on = true;
    EXPECT_EQ (irDisplayCurve (ir, flat), plain);
    EXPECT_TRUE (irDisplayCurve ({}, off).empty());
}

TEST (IrDisplayCurve, TheEqShowsAtItsTrueSize)
{
    // An IR that is nothing but the EQ: its display curve is the EQ's magnitude, where
    // the plain response curve would be pulled down by the mid-range boost.
    EqBlock eq;
    eq.on = true;
    eq.bells[1] = { 1000.0, 9.0, 0.7 };
    eq.highPassHz = 80.0;
    const auto sections = designEq (eq, 48000.0);
    // 16384 samples are 0.34 s at 48 kHz, which leaves the 80 Hz high-pass time to ring out before
    // the cut.
    const auto ir = filteredImpulse (sections, 16384);

    const auto curve = irDisplayCurve (ir, eq);
    ASSERT_EQ (curve.size(), 240u);
    const auto& grid = displayGrid();
    // The semitone bands blur the steep low end a little.
    for (std::size_t k = 0; k < 240; ++k)
        EXPECT_TRUE (grid[k] < 100.0f || std::abs (curve[k] - eqMagnitude (sections, grid[k])) < 0.1) << grid[k];
    // At 1 kHz the high-pass is far below its effect, so the bell's 9 dB stand nearly alone.
    EXPECT_NEAR (curve[nearestGridPoint (1000.0f)], 9.0, 0.1);
}

TEST (NotchMarks, ASharpDipIsMarkedNearlyAtItsDepth)
{
    std::vector<float> response (240, 0.0f);
    const auto at500 = nearestGridPoint (500.0f);
    // The dips at 33 Hz and 11 kHz are equally deep but lie outside the marked range of 40 to 8000
    // Hz, so they must leave no mark.
    response[at500] = -12.0f;
    response[nearestGridPoint (33.0f)] = -12.0f;
    response[nearestGridPoint (11000.0f)] = -12.0f;

    const auto marks = notchMarks (response, {}, EqBlock {});
    ASSERT_EQ (marks.size(), 240u);
    // A dip is compared with a local mean that contains the dip itself, so its mark falls a little
    // short of 12. With a mean over 19 points it would be 12 - 12/19 = 11.37.
    EXPECT_GT (marks[at500], 11.0f);
    EXPECT_LE (marks[at500], 12.0f);
    const auto& grid = displayGrid();
    // On this grid the points from 40 to 8000 Hz are numbers 12 to 222.
    for (std::size_t k = 0; k < 240; ++k)
        EXPECT_TRUE ((grid[k] >= 40.0f && grid[k] <= 8000.0f) || marks[k] == 0.0f) << k;
    EXPECT_TRUE (notchMarks ({}, {}, EqBlock {}).empty());
}

TEST (NotchMarks, TheEqsOwnCutIsNoNotch)
{
    EqBlock eq;
    eq.on = true;
    eq.bells[0] = { 500.0, -12.0, 8.0 };
    const auto sections = designEq (eq, 48000.0);
    const auto& grid = displayGrid();
    // The response is the EQ's own curve. Once the EQ's magnitude is taken off again, nothing is
    // left to mark.
    std::vector<float> response (240);
    for (std::size_t k = 0; k < 240; ++k)
        response[k] = static_cast<float> (eqMagnitude (sections, grid[k]));

    for (const float mark : notchMarks (response, {}, eq))
        EXPECT_NEAR (mark, 0.0f, 1e-4f);

    // A curve of another length is measured as it is, EQ and all.
    std::vector<float> longer (response);
    // The EQ's magnitude belongs to the 240 grid points and cannot be matched to 241 values. The
    // bell of -12 dB therefore stays in and shows up as a notch.
    longer.push_back (0.0f);
    const auto marks = notchMarks (longer, {}, eq);
    ASSERT_EQ (marks.size(), 241u);
    EXPECT_GT (*std::max_element (marks.begin(), marks.end()), 5.0f);
}

TEST (NotchMarks, CancellationsBetweenMicrophonesAreMarkedAtFullDepth)
{
    const std::vector<float> response (240, 0.0f);
    // The rest of the curve lies at +1 dB to show that cancellations are measured from 0 dB.
    // Measured from their neighbours the marks would be 21 and 16 instead of 20 and 15. Levels
    // above 0 give no mark.
    std::vector<float> interaction (240, 1.0f);
    const auto low = nearestGridPoint (300.0f), high = nearestGridPoint (4000.0f);
    interaction[low] = -20.0f;
    interaction[high] = -15.0f;

    const auto marks = notchMarks (response, interaction, EqBlock {});
    for (std::size_t k = 0; k < 240; ++k)
        EXPECT_EQ (marks[k], k == low ? 20.0f : k == high ? 15.0f : 0.0f) << k;

    // An interaction curve of another length is not used.
    interaction.pop_back();
    for (const float mark : notchMarks (response, interaction, EqBlock {}))
        EXPECT_EQ (mark, 0.0f);
}

TEST (NotchMarks, TheCataloguesAllowancesReduceTheMarks)
{
    PanelCatalogue lenient = panelCatalogue();
    // Changes a copy, so the catalogue used by the other tests keeps its values.
    lenient.combToleranceDb = 5.0f;
    lenient.combToleranceHighDb = 7.0f;

    std::vector<float> response (240, 0.0f);
    const auto at500 = nearestGridPoint (500.0f);
    response[at500] = -12.0f;
    std::vector<float> interaction (240, 0.0f);
    const auto low = nearestGridPoint (1000.0f), high = nearestGridPoint (2500.0f);
    interaction[low] = -10.0f;
    interaction[high] = -10.0f;

    // Must be computed before the scope below makes the lenient catalogue current. The scope is
    // given a pointer, so lenient is declared first and destroyed last.
    const auto strict = notchMarks (response, interaction, EqBlock {});
    CatalogueScope scope (&lenient);
    const auto marks = notchMarks (response, interaction, EqBlock {});
    // The reductions fit allowances counted from 3 dB: 5 - 3 = 2 for the response dip at 500 Hz,
    // and 7 - 3 = 4 for the cancellation at 2.5 kHz, where the high tolerance applies.
    EXPECT_NEAR (marks[at500], strict[at500] - 2.0f, 1e-5f);
    EXPECT_EQ (marks[low], 10.0f);       // below 2 kHz a cancellation is never excused
    EXPECT_EQ (marks[high], 10.0f - 4.0f);
}

TEST (DisplayCurvesThreaded, WorkersComputeTheSameCurveAsTheCaller)
{
    // The place search scores candidates with responseCurve on several threads at once.
    auto ir = impulseAt (2048, 0);
    ir[40] = 0.7f;
    // Sized before the threads start and not resized later, since each worker keeps a reference to
    // its own element. The workers share just the IR, which they read.
    std::vector<std::vector<float>> curves (4);
    std::vector<std::thread> workers;
    for (auto& c : curves)
        workers.emplace_back ([&ir, &c] { c = responseCurve (ir, 48000.0); });
    // The results may be read only after the joins. The comparison is exact: the thread must make
    // no difference, not even in rounding.
    for (auto& w : workers)
        w.join();
    const auto expected = responseCurve (ir, 48000.0);
    for (const auto& c : curves)
        EXPECT_EQ (c, expected);
}
