#include "synth/FastExp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

using namespace vantor::synth;

namespace
{
double relativeError (double got, double want) { return std::abs (got - want) / want; }
}

TEST (FastExp, WithinAFewUlpOfTheLibrary)
{
    // Dense over the range the off-axis loss uses, sparse over the whole clamped
    // range, and the points where the reduction changes its integer part.
    const double eps = std::numeric_limits<double>::epsilon();
    double worst = 0.0;
    auto check = [&] (double x) {
        const double e = relativeError (fastExp (x), std::exp (x));
        worst = std::max (worst, e);
        EXPECT_LE (e, 2.0 * eps) << "x = " << x;
    };
    for (int i = 0; i <= 200000; ++i)
        check (-40.0 + 45.0 * i / 200000.0);
    for (int i = 0; i <= 20000; ++i)
        check (-708.0 + 1416.0 * i / 20000.0);
    for (int n = -1000; n <= 1000; ++n)
        for (double d : { -1e-12, 0.0, 1e-12 })
            check ((n + 0.5) * std::log (2.0) + d);
    for (double x : { 0.0, -0.0, 1e-300, -1e-300, 1e-17, -1e-17, 708.0, -708.0 })
        check (x);
    EXPECT_EQ (fastExp (0.0), 1.0);
    EXPECT_LE (worst, 2.0 * eps);
}

TEST (FastExp, ClampsBeyondTheNormalRange)
{
    EXPECT_EQ (fastExp (-1000.0), fastExp (-708.0));
    EXPECT_EQ (fastExp (1000.0), fastExp (708.0));
    EXPECT_TRUE (std::isfinite (fastExp (1e308)));
    EXPECT_GT (fastExp (-1e308), 0.0);
}
