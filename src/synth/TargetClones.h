#pragma once

// The hottest loops of a render are compiled for the baseline instruction set and for
// the AVX2 and AVX-512 levels; the loader picks what the processor has. Each variant
// performs the same operations in the same order (vector lanes only ever hold
// independent values) and the model is built without contraction, so every variant
// gives the same bits. Helpers of a cloned function must be inlined into it, or they
// are built for the baseline instruction set only.
#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__) && ! defined(LOFTWRIGHT_SANITIZED)
 #define LOFTWRIGHT_CLONES __attribute__ ((target_clones ("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
 #define LOFTWRIGHT_CLONES
#endif

#define LOFTWRIGHT_INLINE inline __attribute__ ((always_inline))
