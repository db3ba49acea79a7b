#include "audio/Kernels.h"

#include "audio/FftBlock.h"

// The inner loops of the convolver. They are compiled twice, for the baseline
// instruction set and for AVX2 with fused multiply-add, and the loader picks the
// variant the processor supports. Rounding differs between the two only in the
// last bits, well inside the convolver's float accuracy.
#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__) && ! defined(LOFTWRIGHT_SANITIZED)
 #define LOFTWRIGHT_CLONES __attribute__ ((target_clones ("arch=x86-64-v3", "default")))
#else
 #define LOFTWRIGHT_CLONES
#endif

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

LOFTWRIGHT_CLONES
void firBlock (const float* __restrict h, int taps, const float* __restrict x,
               float* __restrict out, int count) noexcept
{
    for (int t = 0; t < count; ++t)
        out[t] = 0.0f;
    // Tap by tap over the whole block: each pass is a contiguous multiply-add that
    // vectorises, where a dot product per sample would need a horizontal sum.
    for (int i = 0; i < taps; ++i)
    {
        const float c = h[i];
        const float* xi = x - i;
        for (int t = 0; t < count; ++t)
            out[t] += c * xi[t];
    }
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
