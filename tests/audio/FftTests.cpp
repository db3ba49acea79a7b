/*
 * Checks two transforms against a slow reference DFT: FftBlock, which turns real blocks into half
 * spectra and back, and fftInPlace, which overwrites complex data. Spectra are interleaved floats,
 * real part then imaginary part. The two differ in scaling: FftBlock's inverse restores the block,
 * while a round trip through fftInPlace multiplies by the length. Random inputs use fixed seeds,
 * so each test sees the same data on every run with a given standard library.
 */
#include "audio/FftBlock.h"
#include "audio/FftInPlace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

using vantor::app::AlignedBuffer;
using vantor::app::FftBlock;
using vantor::app::fftInPlace;

namespace
{
// Direct DFT in double precision, the reference for both transforms.
std::vector<std::complex<double>> dft (const std::vector<std::complex<double>>& x, bool inverse)
{
    const auto n = x.size();
    std::vector<std::complex<double>> y (n);
    // Only the sign of the exponent depends on the direction. Neither direction divides by n, so
    // the result can be compared directly with fftInPlace.
    const double sign = inverse ? 1.0 : -1.0;
    // Reducing k * t modulo n keeps the angle within one turn, where std::polar loses less
    // precision. For n = 256 and k = t = 255 the product 65025 reduces to 1.
    for (std::size_t k = 0; k < n; ++k)
        for (std::size_t t = 0; t < n; ++t)
            y[k] += x[t] * std::polar (1.0, sign * 2.0 * std::numbers::pi * (double) ((k * t) % n) / (double) n);
    return y;
}
}

TEST (FftBlock, AcceptsOnlyPowersOfTwoInRange)
{
    struct Case { int n; bool ok; };
    // 16 is a power of two but too small, 3000 is large enough but not a power of two, and 32 is
    // the smallest length accepted here.
    for (const auto c : { Case { 16, false }, Case { 3000, false }, Case { 0, false }, Case { -32, false },
                          Case { 32, true }, Case { 4096, true }, Case { 1 << 26, true } })
    {
        FftBlock f;
        EXPECT_EQ (f.setup (c.n), c.ok) << c.n;
        // A rejected setup must leave the size at 0, not at the length asked for.
        EXPECT_EQ (f.size(), c.ok ? c.n : 0) << c.n;
    }
}

TEST (FftBlock, ForwardMatchesDftAndInverseRestoresTheBlock)
{
    constexpr int n = 256;
    FftBlock f;
    ASSERT_TRUE (f.setup (n));
    std::mt19937 rng (7);
    std::uniform_real_distribution<float> u (-1.0f, 1.0f);
    // A real block of 256 has 129 distinct bins, 0 to n / 2 inclusive, at two floats each: 258, or
    // n + 2.
    AlignedBuffer block (n), spectrum (n + 2), back (n);
    std::vector<std::complex<double>> x (n);
    for (int i = 0; i < n; ++i)
        x[(std::size_t) i] = block[(std::size_t) i] = u (rng);

    f.forward (block.data(), spectrum.data());
    const auto ref = dft (x, false);
    // The bins above n / 2 are complex conjugates of those below for real input, so they are
    // neither stored nor compared.
    for (int k = 0; k <= n / 2; ++k)
    {
        EXPECT_NEAR (spectrum[(std::size_t) (2 * k)], ref[(std::size_t) k].real(), 1e-4) << k;
        EXPECT_NEAR (spectrum[(std::size_t) (2 * k + 1)], ref[(std::size_t) k].imag(), 1e-4) << k;
    }

    // Copied before the inverse runs, as the later checks need the spectrum as it was.
    const std::vector<float> kept (spectrum.data(), spectrum.data() + n + 2);
    f.inverse (spectrum.data(), back.data());
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR (back[(std::size_t) i], block[(std::size_t) i], 1e-6) << i;
    // The complex-to-real transform destroys its input; ours must not.
    EXPECT_EQ (std::vector<float> (spectrum.data(), spectrum.data() + n + 2), kept);

    // Unaligned blocks are accepted too (copied through the aligned buffers).
    std::vector<float> shifted (n + 1);
    // Starting one float in shifts the data four bytes from the start of the vector's storage. The
    // result is compared exactly, not within a tolerance, because the copied block must go through
    // the same arithmetic.
    std::copy (block.data(), block.data() + n, shifted.begin() + 1);
    AlignedBuffer other (n + 2);
    f.forward (shifted.data() + 1, other.data());
    for (int k = 0; k < n + 2; ++k)
        EXPECT_EQ (other[(std::size_t) k], kept[(std::size_t) k]);
}

TEST (FftBlock, MultiplyAccumulateIsAComplexProductPerBin)
{
    FftBlock f;
    ASSERT_TRUE (f.setup (64));
    const int floats = f.spectrumFloats();
    AlignedBuffer a (floats), b (floats), acc (floats);
    std::mt19937 rng (3);
    std::uniform_real_distribution<float> u (-1.0f, 1.0f);
    for (int i = 0; i < floats; ++i)
    {
        a[(std::size_t) i] = u (rng);
        b[(std::size_t) i] = u (rng);
        // The accumulator starts with random values, so a routine that overwrote it instead of
        // adding would fail.
        acc[(std::size_t) i] = u (rng);
    }
    // The call changes acc, so its starting values are kept for computing the expected sum.
    std::vector<float> before (acc.data(), acc.data() + floats);
    f.multiplyAccumulate (a.data(), b.data(), acc.data());
    for (int k = 0; k < floats / 2; ++k)
    {
        const std::complex<double> x (a[(std::size_t) (2 * k)], a[(std::size_t) (2 * k + 1)]);
        const std::complex<double> y (b[(std::size_t) (2 * k)], b[(std::size_t) (2 * k + 1)]);
        // For example, 1+2i times 3+4i is -5+10i; added to a previous 1+1i it gives -4+11i.
        const auto e = std::complex<double> (before[(std::size_t) (2 * k)], before[(std::size_t) (2 * k + 1)]) + x * y;
        EXPECT_NEAR (acc[(std::size_t) (2 * k)], e.real(), 1e-6);
        EXPECT_NEAR (acc[(std::size_t) (2 * k + 1)], e.imag(), 1e-6);
    }
}

TEST (FftInPlace, MatchesDirectDftBothWays)
{
    for (const bool inverse : { false, true })
    {
        constexpr int n = 128;
        std::mt19937 rng (11);
        std::uniform_real_distribution<float> u (-1.0f, 1.0f);
        std::vector<float> data (2 * n);
        std::vector<std::complex<double>> x (n);
        for (int i = 0; i < n; ++i)
        {
            data[(std::size_t) (2 * i)] = u (rng);
            data[(std::size_t) (2 * i + 1)] = u (rng);
            // The reference input is taken now, since the transform replaces data with its result.
            x[(std::size_t) i] = { data[(std::size_t) (2 * i)], data[(std::size_t) (2 * i + 1)] };
        }
        fftInPlace (data.data(), n, inverse);
        const auto ref = dft (x, inverse);
        // Complex input has no mirrored half, so all n bins are compared.
        for (int k = 0; k < n; ++k)
        {
            EXPECT_NEAR (data[(std::size_t) (2 * k)], ref[(std::size_t) k].real(), 2e-5) << k;
            EXPECT_NEAR (data[(std::size_t) (2 * k + 1)], ref[(std::size_t) k].imag(), 2e-5) << k;
        }
    }
}

TEST (FftInPlace, ImpulseGivesOnesAndRoundTripScalesByN)
{
    constexpr int n = 16384;
    std::vector<float> data (2 * n, 0.0f);
    // An impulse at index 0 meets only the angle zero, so each bin must be 1+0i.
    data[0] = 1.0f;
    fftInPlace (data.data(), n, false);
    for (int k = 0; k < n; ++k)
    {
        // ASSERT stops at the first bad bin instead of reporting up to 16384 of them.
        ASSERT_NEAR (data[(std::size_t) (2 * k)], 1.0f, 1e-6f) << k;
        ASSERT_NEAR (data[(std::size_t) (2 * k + 1)], 0.0f, 1e-6f) << k;
    }

    std::mt19937 rng (5);
    std::uniform_real_distribution<float> u (-1.0f, 1.0f);
    std::vector<float> x (2 * 1024);
    for (auto& v : x)
        v = u (rng);
    // Transformed as a copy, so that x stays available for the comparison.
    auto y = x;
    fftInPlace (y.data(), 1024, false);
    fftInPlace (y.data(), 1024, true);
    // With no division in either direction, a sample of 0.5 comes back as 512. The tolerance is
    // absolute, about one millionth of the largest possible value.
    for (std::size_t i = 0; i < x.size(); ++i)
        ASSERT_NEAR (y[i], 1024.0f * x[i], 1e-3f) << i;

    // Fewer than two points: nothing happens.
    std::vector<float> one { 3.0f, 4.0f };
    // A one-point DFT is the identity, so leaving 3+4i untouched is also the right answer.
    fftInPlace (one.data(), 1, false);
    EXPECT_EQ (one, (std::vector<float> { 3.0f, 4.0f }));
}
