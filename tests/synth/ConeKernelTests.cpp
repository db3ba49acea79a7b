/*
 * Compares the fast exponential and the two cone kernels with slow, direct versions of the same
 * formulas. Each kernel test fills block arrays with made-up but varied values, runs the kernel
 * once, then rebuilds the result per point and bin with std::complex. The point sums combine the
 * delayed terms of both floor images, and the velocity sum weights such sums by each point's
 * velocity. Arrays by point and bin are flat, with bin b of point p at p * blockBins + b, and the
 * kernels and references must agree on that layout.
 */
#include "RenderFixtures.h"

#include "synth/ConeKernel.h"
#include "synth/FastExp.h"
#include "synth/RenderContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <vector>

using namespace vantor::synth;

namespace
{
// Divides by the signed reference, so it suits only positive values such as those of an
// exponential.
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
    // The nearest integer to x / ln 2 changes at the half steps, so each is tried from just below,
    // on and just above. The largest, 1000.5 · ln 2, is about 693.5 and stays inside the clamp at
    // 708.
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
    // With the argument held to ±708 the result stays a normal double: e^708 is about 3e307 and
    // e^-708 about 3e-308.
    EXPECT_TRUE (std::isfinite (fastExp (1e308)));
    EXPECT_GT (fastExp (-1e308), 0.0);
}

namespace
{
// One driver's cone terms with both floor images, their delays prepared for a block.
struct Terms
{
    std::vector<double> alpha, beta, tilt, fullLoss;
    DelayTable delays;

    explicit Terms (double longestLag)
    {
        // Fills the arrays to the most terms a driver can have. Multiplying the index modulo n
        // puts tilts from 0 to just under 6 and lags from -1e-4 upwards out of order, so
        // neighbouring terms differ and term 0 has a negative lag.
        const std::size_t n = kernels::maxDriverTerms;
        for (std::size_t i = 0; i < n; ++i)
        {
            alpha.push_back (0.4 + 0.003 * static_cast<double> (i % 97));
            beta.push_back (0.2 - 0.004 * static_cast<double> (i % 61));
            tilt.push_back (6.0 * static_cast<double> ((i * 37) % n) / static_cast<double> (n));
            // Uses the same -0.46 as the tilt gain of the complete-loss case below, so the table
            // and the gains describe one loss.
            fullLoss.push_back (std::exp (-0.46 * tilt.back()));
            delays.lag.push_back (longestLag * static_cast<double> ((i * 53) % n) / static_cast<double> (n) - 1e-4);
        }
        // Must follow the loop, because the steps are worked out from the finished lags. The bin
        // step is 2π · 48000 / 16384, about 18.41 rad/s.
        prepareDelays (delays, 2.0 * pi * 48000.0 / 16384.0, 8200);
    }

    kernels::ConeTerms at (std::size_t k0, OffAxis loss, const double* qRe, const double* qIm, const double* kf) const
    {
        // The result only points into this object and the caller's arrays, so both must outlive
        // the kernel call. The 2 is the number of floor images, and the block starts at the
        // angular frequency binStep * k0.
        return { alpha.data(), beta.data(), tilt.data(), fullLoss.data(), delays.lag.data(), delays.stepRe.data(),
                 delays.stepIm.data(), 2, delays.binStep * static_cast<double> (k0), delays.libraryAnchors, loss,
                 *std::max_element (tilt.begin(), tilt.end()), qRe, qIm, kf };
    }
};
}

// The point sums against the textbook complex sum, for every way a block applies the
// off-axis loss, and with anchors beyond the fast sine's range.
TEST (ConeKernel, PointSumsMatchTheDirectComplexSum)
{
    struct Case
    {
        const char* what;
        OffAxis loss;
        double kfFirst, kfStep; // the block's tilt gains
        double longestLag;
    };
    // The partial cases differ in how far the exponent tilt * kf moves from bin to bin. With tilts
    // below 6, a step of -0.00045 moves it by less than 0.0027 and a step of -0.02 by up to 0.12,
    // which calls for the loss at each bin.
    const Case cases[] = {
        { "no loss", OffAxis::none, 0.0, 0.0, 0.004 },
        { "complete loss", OffAxis::full, -0.46, 0.0, 0.004 },
        { "loss in steps", OffAxis::partial, -0.2, -0.00045, 0.004 },
        { "loss in full at every bin", OffAxis::partial, -0.2, -0.02, 0.004 },
        { "anchors beyond the fast sine", OffAxis::partial, -0.2, -0.00045, 200.0 },
    };
    for (const Case& c : cases)
    {
        const Terms t (c.longestLag);
        EXPECT_EQ (t.delays.libraryAnchors, c.longestLag > 1.0) << c.what;
        // An early block keeps the angles small, so they hold to the last bit.
        const std::size_t k0 = 8;
        double qRe[blockBins], qIm[blockBins], kf[blockBins];
        for (std::size_t b = 0; b < blockBins; ++b)
        {
            qRe[b] = 1e-4 * static_cast<double> (b + 1);
            qIm[b] = -1.0 / (7196.0 + 2.9 * static_cast<double> (b));
            kf[b] = c.kfFirst + c.kfStep * static_cast<double> (b);
        }
        std::vector<double> gRe (pointsPerCone * blockBins), gIm (pointsPerCone * blockBins);
        kernels::conePointSums (t.at (k0, c.loss, qRe, qIm, kf), gRe.data(), gIm.data());

        double worst = 0.0;
        for (std::size_t p = 0; p < pointsPerCone; ++p)
            for (std::size_t b = 0; b < blockBins; ++b)
            {
                std::complex<double> want;
                // Sums the magnitudes of the terms as the scale for the error. The two images can
                // nearly cancel, and an error relative to the small remainder would then look
                // large although each term is accurate.
                double size = 0.0;
                for (std::size_t img = 0; img < 2; ++img)
                {
                    const std::size_t i = img * pointsPerCone + p;
                    // Only the partial case reads kf; the full loss comes from the table and no
                    // loss is a factor of 1.
                    const double loss = c.loss == OffAxis::none ? 1.0 : c.loss == OffAxis::full ? t.fullLoss[i] : std::exp (t.tilt[i] * kf[b]);
                    const double angle = -t.delays.binStep * static_cast<double> (k0 + b) * t.delays.lag[i];
                    const auto term = (t.alpha[i] + t.beta[i] * std::complex<double> (qRe[b], qIm[b])) * loss * std::polar (1.0, angle);
                    want += term;
                    size += std::abs (term);
                }
                const std::complex<double> got (gRe[p * blockBins + b], gIm[p * blockBins + b]);
                worst = std::max (worst, std::abs (got - want) / size);
            }
        // Lags of 200 s turn by 10^5 radians, an angle good to 2e-11.
        EXPECT_LT (worst, c.longestLag > 1.0 ? 1e-10 : 2e-15) << c.what;
    }
}

// The velocity sum against Σ v_p·g_p with v_p built point by point: decoupling, modes of
// every angular order (the ring's own orders and those it aliases to), the cone
// floor's late arrivals, and each ring's summed velocity for the room.
TEST (ConeKernel, VelocitySumMatchesThePointByPointSum)
{
    Cab cab = render_fixtures::oneDriverCab();
    cab.coneDecoupleFloor = 0.2;
    std::vector<ConeMode> modes;
    for (int order : { 0, 1, 2, 3, 5, 16, 17, -3, 32 })
    {
        ConeMode m;
        m.hz = 1500.0 + 300.0 * modes.size();
        m.q = 4.0 + modes.size();
        m.amplitude = modes.size() % 2 == 0 ? 0.4 : -0.3;
        m.radialOrder = static_cast<int> (modes.size() % 7);
        m.radialPhase = 0.3 * modes.size();
        m.angularOrder = order;
        m.angularPhase = 0.7 + modes.size();
        m.asymmetry = 0.15;
        modes.push_back (m);
    }
    // The outer list has one entry per driver. This cab has a single driver, hence the index 0
    // into ctx.modeShapes below.
    cab.driverModes = { modes };
    const auto ctx = makeRenderContext (cab, 4096);

    const std::size_t k0 = 400;
    double f[blockBins], lambda[coneRings][blockBins], late[blockBins];
    std::vector<double> gRe (pointsPerCone * blockBins), gIm (pointsPerCone * blockBins);
    std::vector<double> lateRe (pointsPerCone * blockBins), lateIm (pointsPerCone * blockBins);
    for (std::size_t b = 0; b < blockBins; ++b)
    {
        // The same 4096-point grid as the context, so bin 400 is 4687.5 Hz, above all the mode
        // frequencies, which run from 1500 to 3900 Hz.
        f[b] = static_cast<double> (k0 + b) * 48000.0 / 4096.0;
        late[b] = 0.2 / (1.0 + b);
        // Lambda is 1 at ring 0, bin 0, where late arrivals drop out, and falls with ring and bin.
        // At ring 1, bin 0 it is about 0.909, so the late part there weighs 0.091 · 0.2, about
        // 0.018.
        for (int r = 0; r < coneRings; ++r)
            lambda[r][b] = 1.0 / (1.0 + 0.1 * r + 0.01 * b);
    }
    for (std::size_t i = 0; i < gRe.size(); ++i)
    {
        gRe[i] = std::sin (0.37 * i);
        gIm[i] = std::cos (0.11 * i) - 0.2;
        lateRe[i] = std::cos (1.3 * i);
        lateIm[i] = std::sin (1.3 * i);
    }
    double ringRe[coneRings * blockBins], ringIm[coneRings * blockBins], vRe[blockBins], vIm[blockBins];
    // The two-dimensional lambda goes in as a flat pointer with blockBins as its row length.
    const kernels::ConeVelocity in { gRe.data(), gIm.data(), &ctx.modeRings, 0, f, &lambda[0][0], blockBins,
                                     lateRe.data(), lateIm.data(), late, ringRe, ringIm };
    kernels::coneVelocitySum (in, vRe, vIm);

    for (std::size_t b = 0; b < blockBins; ++b)
    {
        std::complex<double> want, rings[coneRings];
        for (std::size_t p = 0; p < pointsPerCone; ++p)
        {
            // Points are stored ring after ring, so dividing by the points per ring gives the
            // ring.
            const std::size_t r = p / conePointsPerRing, at = p * blockBins + b;
            std::complex<double> v = lambda[r][b] + (1.0 - lambda[r][b]) * late[b] * std::complex<double> (lateRe[at], lateIm[at]);
            for (std::size_t i = 0; i < modes.size(); ++i)
            {
                const double n = f[b] / modes[i].hz;
                // A resonance in n, the frequency over the mode's own. At n = 1 numerator and
                // denominator are both j/Q, so the response is exactly the amplitude; it fades
                // towards zero far away on either side.
                const std::complex<double> response = modes[i].amplitude * std::complex<double> (0.0, n / modes[i].q)
                                                      / std::complex<double> (1.0 - n * n, n / modes[i].q);
                v += response * ctx.modeShapes[0][i][p];
            }
            want += v * std::complex<double> (gRe[at], gIm[at]);
            // The ring sum takes the bare velocity, without the weight g used for the radiated sum
            // above.
            rings[r] += v;
        }
        EXPECT_NEAR (vRe[b], want.real(), 1e-12 * std::abs (want)) << b;
        EXPECT_NEAR (vIm[b], want.imag(), 1e-12 * std::abs (want)) << b;
        for (int r = 0; r < coneRings; ++r)
        {
            EXPECT_NEAR (ringRe[r * blockBins + b], rings[r].real(), 1e-12 * std::abs (rings[r])) << r;
            EXPECT_NEAR (ringIm[r * blockBins + b], rings[r].imag(), 1e-12 * std::abs (rings[r])) << r;
        }
    }
}
