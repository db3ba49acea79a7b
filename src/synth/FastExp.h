#pragma once

#include "synth/Lanes.h"

#include <bit>
#include <cstdint>

// An exponential the vectoriser can unroll across an array: no library call and
// no branch. It follows the usual scheme: x = n·ln2 + r with |r| <= ln2/2 (the
// Cody-Waite split of ln2 keeps n·ln2 exact), e^r from its Taylor series to the
// 13th power (truncation below 1e-17), and 2^n put straight into the exponent
// bits. Plain multiplies and adds only, so the result is the same with or without
// vector instructions. Arguments are clamped to [-708, 708], where the result
// stays a normal number; within that range it is within a few ulp of e^x. Takes a
// double, a Quad or a LaneVector (every lane alike).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi" // see Lanes.h

namespace vantor::synth
{
// Always inlined, so it is vectorised with the loop that calls it.
template <typename T>
[[gnu::always_inline]] inline T fastExp (T x) noexcept
{
    using Bits = typename BitsOf<T>::type;
    constexpr double log2e = 1.4426950408889634074;
    constexpr double ln2hi = 6.93147180369123816490e-01; // low 32 bits zero: n·ln2hi is exact
    constexpr double ln2lo = 1.90821492927058770002e-10;
    // Adding 1.5·2^52 rounds to an integer (in the current rounding mode, nearest)
    // and leaves that integer in the low bits of the sum.
    constexpr double shifter = 6755399441055744.0;

    x = x < -708.0 ? -708.0 : x;
    x = x > 708.0 ? 708.0 : x;
    const T k = x * log2e + shifter;
    const T n = k - shifter;
    const T r = (x - n * ln2hi) - n * ln2lo;

    T p = r * (1.0 / 6227020800.0) + 1.0 / 479001600.0; // 1/13!, 1/12!
    p = p * r + 1.0 / 39916800.0;
    p = p * r + 1.0 / 3628800.0;
    p = p * r + 1.0 / 362880.0;
    p = p * r + 1.0 / 40320.0;
    p = p * r + 1.0 / 5040.0;
    p = p * r + 1.0 / 720.0;
    p = p * r + 1.0 / 120.0;
    p = p * r + 1.0 / 24.0;
    p = p * r + 1.0 / 6.0;
    p = p * r + 0.5;
    p = p * r + 1.0;
    p = p * r + 1.0;

    const Bits integer = std::bit_cast<Bits> (k) - std::bit_cast<std::uint64_t> (shifter);
    const T scale = std::bit_cast<T> ((integer + 1023u) << 52);
    return p * scale;
}

[[gnu::always_inline]] inline LaneVector fastExp (LaneVector x) noexcept { return { fastExp (x.lo), fastExp (x.hi) }; }
}

#pragma GCC diagnostic pop
