#pragma once

namespace vantor::app::kernels
{
// accumulator[k] += a[k] × b[k] for `complexCount` interleaved complex values.
void complexMultiplyAccumulate (const float* a, const float* b, float* accumulator, int complexCount) noexcept;

// out[k] = Σ_{i<terms} a[i][k] × b[i][k] for `complexCount` interleaved complex
// values; with `accumulate` the sum is added to out instead (no terms: out is
// zeroed, or left as it is). Summing all terms of a bin
// range before storing keeps the sum in cache instead of sweeping it once per term.
void complexMultiplySum (const float* const* a, const float* const* b, int terms, float* out, int complexCount,
                         bool accumulate = false) noexcept;

// Direct-form FIR over a block: out[t] = Σ_{i<taps} h[i] × x[t − i] for t < count,
// where x points at the block's first sample and the `taps − 1` samples before it
// are readable (the filter's history).
void firBlock (const float* h, int taps, const float* x, float* out, int count) noexcept;

// out[t] += Σ_{b<blockCount} blocks[b][t] for t < count.
void addBlocks (float* out, const float* const* blocks, int blockCount, int count) noexcept;

// out[t] = a[t] × (1 − w[t]) + b[t] × w[t]
void crossfadeMix (const float* a, const float* b, const float* w, float* out, int count) noexcept;
}
