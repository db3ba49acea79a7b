#pragma once

namespace vantor::app
{
// In-place radix-2 complex FFT of n points (n a power of two), `data` holding n
// complex values as (re, im) float pairs: a bit-reversal permutation, then
// butterflies with twiddles e^(−j2π/len) forward or e^(+j2π/len) inverse, advanced
// in double precision. No scaling in either direction; nothing for n < 2.
void fftInPlace (float* data, int n, bool inverse) noexcept;
}
