/*
 * Computes a complex Fourier transform in place, without extra storage. The samples are first put
 * in bit-reversed order, after which stages of butterflies join blocks of length 2, 4, 8 and so on
 * up to n. The vector overload only forwards to the pointer version.
 */
#include "synth/Fft.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace vantor
{
void fftInPlaceDouble (std::vector<std::complex<double>>& data, bool inverse)
{
    fftInPlaceDouble (data.data(), data.size(), inverse);
}

void fftInPlaceDouble (std::complex<double>* data, std::size_t n, bool inverse)
{
    if (n < 2 || (n & (n - 1)) != 0)
        return;

    // Work on the real and imaginary parts directly: std::complex's operator* checks
    // for NaN results through a library call, which would dominate the butterflies.
    auto* x = reinterpret_cast<double*> (data);

    // Here j is i with its bits reversed, advanced by a carry that runs from the top bit down: for
    // n = 8 it goes 4, 2, 6, 1 and so on.
    for (std::size_t i = 1, j = 0; i < n; ++i)
    {
        auto bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        // Swapping only when i < j exchanges each pair once; a second swap would undo the first.
        if (i < j)
        {
            std::swap (x[2 * i], x[2 * j]);
            std::swap (x[2 * i + 1], x[2 * j + 1]);
        }
    }

    const double sign = inverse ? 1.0 : -1.0;
    for (std::size_t len = 2; len <= n; len <<= 1)
    {
        const double angle = sign * 2.0 * std::numbers::pi / static_cast<double> (len);
        const double wLenRe = std::cos (angle);
        const double wLenIm = std::sin (angle);
        const auto half = len / 2;

        for (std::size_t g = 0; g < n; g += len)
        {
            // The twiddle advances by repeated multiplication, the same sequence in every group.
            double wRe = 1.0, wIm = 0.0;
            for (std::size_t i = 0; i < half; ++i)
            {
                double* u = x + 2 * (g + i);
                double* v = x + 2 * (g + i + half);
                const double vRe = wRe * v[0] - wIm * v[1];
                const double vIm = wRe * v[1] + wIm * v[0];
                // The old u is saved because both outputs need it after u has been overwritten.
                const double uRe = u[0], uIm = u[1];
                u[0] = uRe + vRe;
                u[1] = uIm + vIm;
                v[0] = uRe - vRe;
                v[1] = uIm - vIm;
                // Held in a temporary because the new wIm still needs the old wRe.
                const double nextRe = wRe * wLenRe - wIm * wLenIm;
                wIm = wRe * wLenIm + wIm * wLenRe;
                wRe = nextRe;
            }
        }
    }

    if (inverse)
    {
        const auto size = static_cast<double> (n);
        for (std::size_t i = 0; i < 2 * n; ++i)
            x[i] /= size;
    }
}
}
