#include "audio/FftInPlace.h"

#include <cmath>
#include <complex>
#include <numbers>
#include <utility>

namespace vantor::app
{
void fftInPlace (float* data, int n, bool inverse) noexcept
{
    if (data == nullptr || n < 2)
        return;
    auto* x = reinterpret_cast<std::complex<float>*> (data);

    for (int i = 1, j = 0; i < n; ++i)
    {
        int bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (x[i], x[j]);
    }

    for (int len = 2; len <= n; len <<= 1)
    {
        const double theta = (inverse ? 2.0 : -2.0) * std::numbers::pi / len;
        const std::complex<double> step (std::cos (theta), std::sin (theta));
        const int half = len / 2;
        for (int start = 0; start < n; start += len)
        {
            std::complex<double> w (1.0, 0.0);
            for (int j = 0; j < half; ++j)
            {
                const std::complex<float> wf ((float) w.real(), (float) w.imag());
                const std::complex<float> a = x[start + j];
                const std::complex<float> b = x[start + j + half];
                const std::complex<float> t (wf.real() * b.real() - wf.imag() * b.imag(),
                                             wf.real() * b.imag() + wf.imag() * b.real());
                x[start + j + half] = a - t;
                x[start + j] = a + t;
                w *= step;
            }
        }
    }
}
}
