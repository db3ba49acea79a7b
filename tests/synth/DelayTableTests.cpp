#include "synth/DelayTable.h"
#include "synth/FastSinCos.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>

#pragma GCC diagnostic ignored "-Wpsabi" // see synth/Lanes.h

using namespace vantor::synth;

TEST (FastSinCos, WithinAFewUlpOfTheLibraryOverItsRange)
{
    // Dense where the phasors of a render turn, sparse up to the limit, and round every
    // quadrant boundary; the vector form gives the same bits as the scalar one.
    const double eps = std::numeric_limits<double>::epsilon();
    auto check = [&] (double x) {
        double s = 0.0, c = 0.0;
        fastSinCos (x, s, c);
        // Near a zero of either, its error is absolute: the reduced argument's last bit.
        EXPECT_LE (std::abs (s - std::sin (x)), 2.0 * eps * std::max (std::abs (std::sin (x)), std::abs (x) * eps)) << x;
        EXPECT_LE (std::abs (c - std::cos (x)), 2.0 * eps * std::max (std::abs (std::cos (x)), std::abs (x) * eps)) << x;
        LaneVector lanes, sines, cosines;
        for (std::size_t l = 0; l < blockBins; ++l)
            lanes.set (l, x * (1.0 + 1e-3 * static_cast<double> (l)));
        fastSinCos (lanes, sines, cosines);
        for (std::size_t l = 0; l < blockBins; ++l)
        {
            double ls = 0.0, lc = 0.0;
            fastSinCos (lanes[l], ls, lc);
            ASSERT_EQ (sines[l], ls) << x;
            ASSERT_EQ (cosines[l], lc) << x;
        }
    };
    for (int i = 0; i <= 100000; ++i)
        check (-400.0 + 800.0 * i / 100000.0);
    for (int i = 0; i <= 20000; ++i)
        check (-fastSinCosLimit + 2.0 * fastSinCosLimit * i / 20000.0);
    for (int n = -2000; n <= 2000; ++n)
        for (double d : { -1e-9, 0.0, 1e-9 })
            check (n * std::acos (0.0) + d);
    for (double x : { 0.0, -0.0, 1e-300, -1e-300, fastSinCosLimit, -fastSinCosLimit })
        check (x);
}

// A block's delays against e^(-j·ω_k·lag) at each of its bins, with fast and with
// library anchors.
TEST (DelayTable, BlockPhasorsAreTheDelaysAtEachBin)
{
    for (double longest : { 0.005, 5000.0 })
    {
        DelayTable table;
        table.lag = { 0.0, 1e-5, -2e-4, 0.3 * longest, longest };
        const double binStep = 2.0 * 3.14159265358979323846 * 48000.0 / 16384.0;
        prepareDelays (table, binStep, 8200);
        EXPECT_EQ (table.libraryAnchors, longest > 1.0);
        for (std::size_t i = 0; i < table.lag.size(); ++i)
            for (std::size_t k0 : { 0u, 8u, 4096u, 8192u })
            {
                double re[blockBins], im[blockBins];
                blockDelays (table, i, k0, re, im);
                for (std::size_t b = 0; b < blockBins; ++b)
                {
                    const double angle = -binStep * static_cast<double> (k0 + b) * table.lag[i];
                    const auto want = std::polar (1.0, angle);
                    // The angle itself holds to its last bit only.
                    const double tolerance = 4e-16 * (1.0 + std::abs (angle));
                    EXPECT_NEAR (re[b], want.real(), tolerance) << i << " " << k0 + b;
                    EXPECT_NEAR (im[b], want.imag(), tolerance) << i << " " << k0 + b;
                }
            }
    }
}
