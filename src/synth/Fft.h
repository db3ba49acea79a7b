#pragma once

#include <complex>
#include <cstddef>
#include <vector>

namespace vantor
{
// Iterative radix-2 transform of n complex values, n a power of two, in place.
// Forward uses the kernel e^(-j2πkn/N) and does not scale; inverse uses e^(+j2πkn/N)
// and divides by n, so forward then inverse gives back the input. One or no value
// is left unchanged. A length that is not a power of two is left unchanged as well:
// the butterflies would read past the end.
//
// Every transform of the model goes through this one routine, so that the same
// setting gives the same samples whichever part of the model computed them.
void fftInPlaceDouble (std::vector<std::complex<double>>& data, bool inverse);

// The same transform on a caller-owned buffer; allocates nothing.
void fftInPlaceDouble (std::complex<double>* data, std::size_t n, bool inverse);
}
