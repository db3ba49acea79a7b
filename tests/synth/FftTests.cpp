/*
 * Checks the in-place double-precision transform against the defining sum, a single known
 * frequency and its own inverse. The forward direction is unscaled and the inverse divides by the
 * length, so one after the other restores the input. Lengths the transform does not handle must
 * leave the data alone.
 */
#include "synth/Fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

using Spectrum = std::vector<std::complex<double>>;

namespace
{
// The fixed seed makes failures repeatable. Braces evaluate from left to right, so the real part
// always takes the first number drawn.
Spectrum randomValues (std::size_t n, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<double> d (-1.0, 1.0);
    Spectrum x (n);
    for (auto& v : x)
        v = { d (rng), d (rng) };
    return x;
}

// The defining sum, with the sign and scale the transform promises.
Spectrum directDft (const Spectrum& x, bool inverse)
{
    const auto n = x.size();
    const double sign = inverse ? 1.0 : -1.0;
    Spectrum out (n);
    for (std::size_t k = 0; k < n; ++k)
    {
        std::complex<double> sum;
        for (std::size_t t = 0; t < n; ++t)
        {
            // Reducing k·t to one turn before the conversion keeps the angle small and accurate.
            // For n = 1024 and k = t = 1023 the product 1046529 becomes 1.
            const double angle = sign * 2.0 * std::numbers::pi * static_cast<double> ((k * t) % n) / static_cast<double> (n);
            sum += x[t] * std::polar (1.0, angle);
        }
        out[k] = inverse ? sum / static_cast<double> (n) : sum;
    }
    return out;
}
}

TEST (FftDouble, MatchesTheDirectTransformBothWays)
{
    // Starts at the shortest length with a real butterfly. The tolerance grows with n, as the
    // rounding of the sums does.
    for (const std::size_t n : { 2u, 4u, 8u, 64u, 1024u })
        for (const bool inverse : { false, true })
        {
            const auto input = randomValues (n, static_cast<unsigned> (n));
            const auto expected = directDft (input, inverse);
            auto x = input;
            vantor::fftInPlaceDouble (x, inverse);
            for (std::size_t k = 0; k < n; ++k)
                ASSERT_LT (std::abs (x[k] - expected[k]), 1e-11 * static_cast<double> (n))
                    << "n " << n << " inverse " << inverse << " bin " << k;
        }
}

TEST (FftDouble, ForwardPutsAPositiveFrequencyInItsBinUnscaled)
{
    // e^(+j2π·3t/N) must land in bin 3 with height N: the forward kernel is e^(-j...).
    const std::size_t n = 16;
    Spectrum x (n);
    for (std::size_t t = 0; t < n; ++t)
        x[t] = std::polar (1.0, 2.0 * std::numbers::pi * 3.0 * static_cast<double> (t) / n);
    vantor::fftInPlaceDouble (x, false);
    // With the opposite sign in the kernel the peak would stand in bin 16 - 3 = 13.
    for (std::size_t k = 0; k < n; ++k)
        EXPECT_NEAR (std::abs (x[k]), k == 3 ? 16.0 : 0.0, 1e-12) << k;
}

TEST (FftDouble, RoundTripOfALargeTransformRestoresTheInput)
{
    const auto input = randomValues (65536, 7);
    auto x = input;
    vantor::fftInPlaceDouble (x, false);
    vantor::fftInPlaceDouble (x, true);
    double worst = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i)
        worst = std::max (worst, std::abs (x[i] - input[i]));
    // The twiddle recurrence accumulates rounding over 32768 steps in the last stage.
    EXPECT_LT (worst, 1e-10);
}

TEST (FftDouble, ShortAndInvalidLengthsAreLeftUnchanged)
{
    // 3 and 12 are not powers of two. The comparison is exact, so the inverse must not apply its
    // division by the length either.
    for (const std::size_t n : { 0u, 1u, 3u, 12u })
    {
        const auto input = randomValues (n, 3);
        auto x = input;
        vantor::fftInPlaceDouble (x, false);
        EXPECT_EQ (x, input) << n;
        vantor::fftInPlaceDouble (x, true);
        EXPECT_EQ (x, input) << n;
    }
}
