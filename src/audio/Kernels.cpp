#include "audio/Kernels.h"

#include "audio/FftBlock.h"

// The inner loops of the convolver. They are compiled twice, for the baseline
// instruction set and for AVX2 with fused multiply-add, and the loader picks the
// variant the processor supports. Rounding differs between the two only in the
// last bits, well inside the convolver's float accuracy.
#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__) && ! defined(LOFTWRIGHT_SANITIZED)
 #define LOFTWRIGHT_CLONES __attribute__ ((target_clones ("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
 #define LOFTWRIGHT_CLONES
#endif
// The helpers must be inlined into each clone, so that they are compiled for its
// instruction set rather than once for the baseline.
#define LOFTWRIGHT_INLINE inline __attribute__ ((always_inline))

namespace vantor::app::kernels
{
LOFTWRIGHT_CLONES
void complexMultiplyAccumulate (const float* __restrict a, const float* __restrict b,
                                float* __restrict accumulator, int complexCount) noexcept
{
    for (int k = 0; k < complexCount; ++k)
    {
        const float ar = a[2 * k], ai = a[2 * k + 1];
        const float br = b[2 * k], bi = b[2 * k + 1];
        accumulator[2 * k] += ar * br - ai * bi;
        accumulator[2 * k + 1] += ar * bi + ai * br;
    }
}

namespace
{
// acc (=, or += when `add`) x × y over n interleaved complex values.
template <int n, bool add>
LOFTWRIGHT_INLINE void complexProduct (const float* __restrict x, const float* __restrict y, float* __restrict acc) noexcept
{
    for (int k = 0; k < n; ++k)
    {
        const float xr = x[2 * k], xi = x[2 * k + 1];
        const float yr = y[2 * k], yi = y[2 * k + 1];
        const float re = xr * yr - xi * yi, im = xr * yi + xi * yr;
        acc[2 * k] = add ? acc[2 * k] + re : re;
        acc[2 * k + 1] = add ? acc[2 * k + 1] + im : im;
    }
}
}

LOFTWRIGHT_CLONES
void complexMultiplySum (const float* const* a, const float* const* b, int terms, float* __restrict out,
                         int complexCount, bool accumulate) noexcept
{
    if (terms <= 0)
    {
        if (! accumulate)
            for (int k = 0; k < 2 * complexCount; ++k)
                out[k] = 0.0f;
        return;
    }
    // Tiles of 32 bins: the partial sums stay in the first-level cache while each
    // term streams through. Spectra have N/2 + 1 bins; the odd one is done last.
    constexpr int tile = 32;
    const int firstAdded = accumulate ? 0 : 1;
    int first = 0;
    for (; first + tile <= complexCount; first += tile)
    {
        float* acc = out + 2 * first;
        if (! accumulate)
            complexProduct<tile, false> (a[0] + 2 * first, b[0] + 2 * first, acc);
        for (int i = firstAdded; i < terms; ++i)
            complexProduct<tile, true> (a[i] + 2 * first, b[i] + 2 * first, acc);
    }
    for (; first < complexCount; ++first)
    {
        float* acc = out + 2 * first;
        if (! accumulate)
            complexProduct<1, false> (a[0] + 2 * first, b[0] + 2 * first, acc);
        for (int i = firstAdded; i < terms; ++i)
            complexProduct<1, true> (a[i] + 2 * first, b[i] + 2 * first, acc);
    }
}

namespace
{
// n outputs of the FIR, their sums held in registers across all taps. Even and odd
// taps go to separate sums: a fused multiply-add takes several cycles to deliver
// its result, and with one sum per output every tap would wait for the previous one.
template <int n>
LOFTWRIGHT_INLINE void firOutputs (const float* __restrict h, int taps, const float* __restrict x, float* __restrict out) noexcept
{
    float even[n] = {}, odd[n] = {};
    int i = 0;
    for (; i + 1 < taps; i += 2)
    {
        const float c0 = h[i], c1 = h[i + 1];
        const float* x0 = x - i;
        const float* x1 = x0 - 1;
        for (int t = 0; t < n; ++t)
        {
            even[t] += c0 * x0[t];
            odd[t] += c1 * x1[t];
        }
    }
    if (i < taps)
        for (int t = 0; t < n; ++t)
            even[t] += h[i] * x[t - i];
    for (int t = 0; t < n; ++t)
        out[t] = even[t] + odd[t];
}
}

LOFTWRIGHT_CLONES
void firBlock (const float* __restrict h, int taps, const float* __restrict x,
               float* __restrict out, int count) noexcept
{
    // Enough independent sums to hide the latency of the multiply-adds.
    int t = 0;
    for (; t + 64 <= count; t += 64)
        firOutputs<64> (h, taps, x + t, out + t);
    for (; t + 32 <= count; t += 32)
        firOutputs<32> (h, taps, x + t, out + t);
    for (; t + 8 <= count; t += 8)
        firOutputs<8> (h, taps, x + t, out + t);
    for (; t < count; ++t)
        firOutputs<1> (h, taps, x + t, out + t);
}

namespace
{
LOFTWRIGHT_INLINE void addBlock (float* __restrict out, const float* __restrict block, int count) noexcept
{
    for (int t = 0; t < count; ++t)
        out[t] += block[t];
}
}

LOFTWRIGHT_CLONES
void addBlocks (float* __restrict out, const float* const* blocks, int blockCount, int count) noexcept
{
    // A block at a time: the output stays in the first-level cache between passes.
    for (int b = 0; b < blockCount; ++b)
        addBlock (out, blocks[b], count);
}

LOFTWRIGHT_CLONES
void crossfadeMix (const float* __restrict a, const float* __restrict b, const float* __restrict w,
                   float* __restrict out, int count) noexcept
{
    for (int t = 0; t < count; ++t)
        out[t] = a[t] * (1.0f - w[t]) + b[t] * w[t];
}
}

namespace vantor::app
{
void complexMultiplyAccumulate (const float* a, const float* b, float* accumulator, int complexCount) noexcept
{
    kernels::complexMultiplyAccumulate (a, b, accumulator, complexCount);
}
}
