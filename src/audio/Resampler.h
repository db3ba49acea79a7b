#pragma once

#include <cstdint>
#include <vector>

namespace vantor::app
{
struct ResampleParameters
{
    int halfWidth = 32;   // taps on each side of the centre
    double beta = 8.0;    // Kaiser window shape
    double cutoff = 0.95; // fraction of the lower Nyquist frequency
};

// Kernels of one resampler call, keyed by the fractional phase of the output
// sample. Rational rate ratios repeat their phases (up to rounding), so most
// kernels are computed once; for ratios whose phases never repeat the cache gives
// up after 4096 misses without a hit.
class KernelCache
{
public:
    KernelCache (int kernelLength, long long outLength);

    struct Lookup
    {
        const double* kernel = nullptr;  // the cached weights and their sum, on a hit
        bool mayStore = false;
        std::size_t entry = 0;
    };

    Lookup find (double phase);
    // Stores a kernel (weights followed by their sum) for the phase last looked up.
    void store (const Lookup& lookup, double phase, const double* kernel);

    int kernelsStored() const noexcept { return stored; }
    std::uint64_t hits() const noexcept { return hitCount; }
    bool enabled() const noexcept { return isEnabled; }

private:
    std::vector<std::uint64_t> keys;
    std::vector<std::uint32_t> slotOf;
    std::vector<double> storage;
    int kernelLength = 0;
    int capacity = 0;
    int stored = 0;
    std::size_t mask = 0;
    bool isEnabled = true;
    std::uint64_t hitCount = 0;
    std::uint64_t missCount = 0;
};

// What a resampler call did with its cache, for tests and diagnostics.
struct ResampleStats
{
    int kernelsStored = 0;
    std::uint64_t cacheHits = 0;
    bool cacheEnabled = true;
};

// Kaiser-windowed sinc resampling of n samples from one rate to another, with the
// centres of the first input and output samples aligned and input outside the
// signal taken as zero. Empty when a rate, the length or a parameter is refused.
std::vector<float> resampleKaiser (const float* input, int n, double fromRate, double toRate,
                                   ResampleParameters parameters = {}, ResampleStats* stats = nullptr);
}
