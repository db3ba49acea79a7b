#include "synth/Fft.h"
#include "synth/RealInverseTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

using namespace vantor::synth;

// The half-size transform against the real part of a full inverse transform of the
// spectrum completed to be Hermitian, the imaginary parts of bins 0 and N/2 included
// (only their real parts reach a real signal).
TEST (RealInverseTransform, RealPartOfTheFullInverseTransform)
{
    RealInverseTransform transform;
    for (std::size_t n : { 4u, 8u, 64u, 4096u, 8u })
    {
        std::vector<std::complex<double>> spectrum (n / 2 + 1);
        for (std::size_t k = 0; k < spectrum.size(); ++k)
            spectrum[k] = { std::sin (0.7 * k + 0.3) / (1.0 + 0.01 * k), std::cos (1.9 * k) };
        std::vector<std::complex<double>> full (n);
        for (std::size_t k = 0; k <= n / 2; ++k)
            full[k] = spectrum[k];
        for (std::size_t k = 1; k < n / 2; ++k)
            full[n - k] = std::conj (spectrum[k]);
        vantor::fftInPlaceDouble (full, true);

        transform.prepare (n);
        for (std::size_t count : { n, n / 2 + 1 })
        {
            std::vector<double> out (count);
            transform.run (spectrum.data(), out.data(), count);
            for (std::size_t i = 0; i < count; ++i)
                EXPECT_NEAR (out[i], full[i].real(), 1e-14) << n << " " << i;
        }
    }
}
