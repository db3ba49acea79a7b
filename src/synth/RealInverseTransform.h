#pragma once

#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

// The inverse transform of a render: the real signal whose spectrum is given at bins
// 0 .. N/2 (the rest mirrors it; only the real parts of bins 0 and N/2 count, as they
// do for the real part of a full inverse transform). Computed as a complex transform of N/2
// points with twiddle tables made once for the size, which is why it is much faster
// than a full transform with twiddles advanced by multiplication; the result agrees
// with that to rounding. Scaled by 1/N, like fftInPlaceDouble's inverse.
namespace vantor::synth
{
class RealInverseTransform
{
public:
    // Tables for transforms of n points (a power of two, at least 4); kept while n stays.
    void prepare (std::size_t n);

    // out[i] for i < count (count <= n) from spectrum[0 .. n/2].
    void run (const std::complex<double>* spectrum, double* out, std::size_t count);

private:
    std::size_t points = 0;              // n
    std::vector<std::uint32_t> reversed; // bit-reversed index of each of the n/2 points
    std::vector<double> stageRe, stageIm; // e^(+j·2π·i/len), i < len/2, each stage after the last
    std::vector<double> halfRe, halfIm;   // e^(+j·2π·k/n), k < n/2
    std::vector<double> re, im;           // the n/2-point work buffer
};
}
