#include "synth/ConeKernel.h"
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

// The kernel against the textbook complex sum, for each way the off-axis loss
// applies and with one or two images per point.
TEST (ConeKernel, ImageSumsMatchDirectComplexSum)
{
    constexpr std::size_t points = 19; // not a whole number of vectors
    struct Case
    {
        kernels::OffAxis loss;
        std::size_t images;
    };
    for (const Case c : { Case { kernels::OffAxis::none, 1 }, Case { kernels::OffAxis::partial, 1 },
                          Case { kernels::OffAxis::partial, 2 }, Case { kernels::OffAxis::full, 2 } })
    {
        const std::size_t n = points * c.images;
        std::vector<double> amplitude (n), alpha (n), beta (n), tilt (n), full (n);
        std::vector<std::complex<double>> coarse (n), middle (n), fine (n);
        for (std::size_t i = 0; i < n; ++i)
        {
            amplitude[i] = 0.5 + 0.01 * i;
            alpha[i] = 0.3 + 0.02 * i;
            beta[i] = 0.7 - 0.015 * i;
            tilt[i] = 0.1 * i;
            full[i] = std::exp (-0.3 * i);
            coarse[i] = std::polar (1.0, 0.37 * i);
            middle[i] = std::polar (1.0, -1.1 * i);
            fine[i] = std::polar (1.0, 2.3 + 0.05 * i);
        }
        std::vector<double> cr (n), ci (n), mr (n), mi (n), fr (n), fi (n);
        for (std::size_t i = 0; i < n; ++i)
        {
            cr[i] = coarse[i].real(), ci[i] = coarse[i].imag();
            mr[i] = middle[i].real(), mi[i] = middle[i].imag();
            fr[i] = fine[i].real(), fi[i] = fine[i].imag();
        }
        const kernels::ConeTerms terms { amplitude.data(), alpha.data(), beta.data(), tilt.data(), full.data(), cr.data(),
                                         ci.data(), mr.data(), mi.data(), fr.data(), fi.data() };
        const std::complex<double> q (0.2, -0.6);
        const double kf = -0.4;
        std::vector<double> outRe (points), outIm (points);
        kernels::coneImageSums (terms, points, c.images, q.real(), q.imag(), kf, c.loss, outRe.data(), outIm.data());

        for (std::size_t p = 0; p < points; ++p)
        {
            std::complex<double> want;
            for (std::size_t img = 0; img < c.images; ++img)
            {
                const std::size_t i = img * points + p;
                const double loss = c.loss == kernels::OffAxis::none ? 1.0 : c.loss == kernels::OffAxis::full ? full[i] : std::exp (tilt[i] * kf);
                want += amplitude[i] * loss * (alpha[i] + beta[i] * q) * coarse[i] * middle[i] * fine[i];
            }
            EXPECT_NEAR (outRe[p], want.real(), 1e-13) << "point " << p << ", images " << c.images;
            EXPECT_NEAR (outIm[p], want.imag(), 1e-13) << "point " << p << ", images " << c.images;
        }
    }
}

TEST (ConeKernel, ModesAndDotProduct)
{
    constexpr std::size_t points = 21;
    std::vector<std::vector<double>> shapes (3, std::vector<double> (points));
    for (std::size_t m = 0; m < shapes.size(); ++m)
        for (std::size_t p = 0; p < points; ++p)
            shapes[m][p] = std::cos (0.3 * (m + 1) * p);
    const double* rows[] = { shapes[0].data(), shapes[1].data(), shapes[2].data() };
    const double mRe[] = { 0.5, -0.25, 2.0 };
    const double mIm[] = { 0.1, 0.75, -1.0 };
    std::vector<double> vRe (points, 1.0), vIm (points, 0.5);
    kernels::addModes (rows, mRe, mIm, 3, points, vRe.data(), vIm.data());

    std::vector<double> gRe (points), gIm (points);
    std::complex<double> want;
    for (std::size_t p = 0; p < points; ++p)
    {
        std::complex<double> v (1.0, 0.5);
        for (std::size_t m = 0; m < 3; ++m)
            v += std::complex<double> (mRe[m], mIm[m]) * shapes[m][p];
        EXPECT_NEAR (vRe[p], v.real(), 1e-14);
        EXPECT_NEAR (vIm[p], v.imag(), 1e-14);
        gRe[p] = std::sin (0.2 * p), gIm[p] = 1.0 / (1.0 + p);
        want += v * std::complex<double> (gRe[p], gIm[p]);
    }
    double re = 0.0, im = 0.0;
    kernels::complexDot (vRe.data(), vIm.data(), gRe.data(), gIm.data(), points, re, im);
    EXPECT_NEAR (re, want.real(), 1e-12);
    EXPECT_NEAR (im, want.imag(), 1e-12);
}
