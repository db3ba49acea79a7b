#include "audio/Resampler.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace vantor::app
{
namespace
{
constexpr std::uint64_t emptyKey = ~std::uint64_t { 0 };

double besselI0 (double x) noexcept
{
    double sum = 1.0, term = 1.0;
    const double q = x * x / 4.0;
    for (int k = 1; k <= 63; ++k)
    {
        term = term * q / ((double) k * (double) k);
        sum += term;
        if (term < 1e-17 * sum)
            break;
    }
    return sum;
}

std::uint64_t mix (std::uint64_t key) noexcept
{
    std::uint64_t z = key + 0x9E3779B97F4A7C15ull;
    z ^= z >> 30;
    z *= 0xBF58476D1CE4E5B9ull;
    z ^= z >> 27;
    z *= 0x94D049BB133111EBull;
    z ^= z >> 31;
    return z;
}
}

KernelCache::KernelCache (int length, long long outLength) : kernelLength (length)
{
    // At most 2^20 doubles (8 MB) of kernels.
    capacity = (int) std::max<long long> (1, std::min<long long> (1048576 / length, outLength));
    std::size_t tableSize = 1;
    while (tableSize < 2 * (std::size_t) capacity)
        tableSize <<= 1;
    keys.assign (tableSize, emptyKey);
    slotOf.assign (tableSize, 0);
    mask = tableSize - 1;
    storage.reserve ((std::size_t) capacity * (std::size_t) kernelLength);
}

KernelCache::Lookup KernelCache::find (double phase)
{
    Lookup result;
    if (! isEnabled)
        return result;
    const auto key = std::bit_cast<std::uint64_t> (phase);
    auto entry = (std::size_t) mix (key) & mask;
    while (keys[entry] != emptyKey && keys[entry] != key)
        entry = (entry + 1) & mask;
    result.entry = entry;
    if (keys[entry] == key)
    {
        ++hitCount;
        result.kernel = storage.data() + (std::size_t) slotOf[entry] * (std::size_t) kernelLength;
        return result;
    }
    result.mayStore = stored < capacity;
    if (hitCount == 0)
    {
        ++missCount;
        if (missCount >= 4096)
        {
            isEnabled = false;
            result.mayStore = false;
        }
    }
    return result;
}

void KernelCache::store (const Lookup& lookup, double phase, const double* kernel)
{
    if (! lookup.mayStore || ! isEnabled)
        return;
    slotOf[lookup.entry] = (std::uint32_t) stored;
    keys[lookup.entry] = std::bit_cast<std::uint64_t> (phase);
    storage.insert (storage.end(), kernel, kernel + kernelLength);
    ++stored;
}

std::vector<float> resampleKaiser (const float* input, int n, double fromRate, double toRate,
                                   ResampleParameters parameters, ResampleStats* stats)
{
    if (! std::isfinite (toRate) || std::isinf (fromRate) || std::isnan (fromRate) || input == nullptr || n <= 0
        || fromRate <= 0.0 || toRate <= 0.0)
        return {};
    const double ratio = toRate / fromRate;
    if (ratio == 0.0 || ! std::isfinite (ratio) || (double) n * ratio >= 2147483647.0)
        return {};

    long long outLength = std::llround ((double) n * ratio);
    if (outLength > 16777216 || parameters.halfWidth > 4096 || parameters.beta > 53.0)
        return {};
    const double beta = parameters.beta < 0.0 ? 8.0 : parameters.beta;
    const int halfWidth = std::max (1, parameters.halfWidth);
    const double cutoff = parameters.cutoff > 0.0 && parameters.cutoff <= 1.0 ? parameters.cutoff : 0.95;
    outLength = std::max<long long> (1, outLength);
    if (((double) outLength - 0.5) / ratio - 0.5 + halfWidth + 2 >= 2147483647.0)
        return {};

    const double i0Beta = besselI0 (beta);
    // Cycles per input sample; below the lower Nyquist frequency so that
    // downsampling does not alias.
    const double fc = std::min (ratio, 1.0) * 0.5 * cutoff;
    const int taps = 2 * halfWidth;
    KernelCache cache (taps + 1, outLength);
    std::vector<double> kernel ((std::size_t) taps + 1);
    std::vector<float> out ((std::size_t) outLength);

    for (long long m = 0; m < outLength; ++m)
    {
        const double h = ((double) m + 0.5) / ratio - 0.5;
        const double base = std::floor (h);
        const long long first = (long long) base - halfWidth + 1;

        const double* weights = nullptr;
        KernelCache::Lookup lookup;
        const bool cacheable = base >= 0.0;
        if (cacheable)
        {
            lookup = cache.find (h - base);
            weights = lookup.kernel;
        }
        if (weights == nullptr)
        {
            double sum = 0.0;
            for (int k = 0; k < taps; ++k)
            {
                const double d = h - (double) (first + k);
                const double s = std::abs (d) < 1e-12 ? 2.0 * fc
                                                      : std::sin (2.0 * std::numbers::pi * fc * d) / (std::numbers::pi * d);
                const double u = d / halfWidth;
                const double w = std::abs (u) >= 1.0 ? 0.0 : s * besselI0 (beta * std::sqrt (1.0 - u * u)) / i0Beta;
                kernel[(std::size_t) k] = w;
                sum += w;
            }
            kernel[(std::size_t) taps] = sum;
            if (cacheable)
                cache.store (lookup, h - base, kernel.data());
            weights = kernel.data();
        }

        double acc = 0.0;
        const long long from = std::max<long long> (0, first);
        const long long to = std::min<long long> (n, first + taps);
        for (long long j = from; j < to; ++j)
            acc += weights[j - first] * (double) input[j];
        const double sum = weights[taps];
        out[(std::size_t) m] = sum != 0.0 ? (float) (acc / sum) : 0.0f;
    }

    if (stats != nullptr)
    {
        stats->kernelsStored = cache.kernelsStored();
        stats->cacheHits = cache.hits();
        stats->cacheEnabled = cache.enabled();
    }
    return out;
}
}
