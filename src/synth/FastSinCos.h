#pragma once

#include "synth/Lanes.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

// Sine and cosine together, in a form the vectoriser can unroll across an array: no
// library call and no branch. x = n·π/2 + r with |r| <= π/4 (π/2 split in three parts
// of 33 bits, so n·part stays exact for |n| < 2^20), then the classic minimax kernels
// of sin and cos on r (both within an ulp there), then the quadrant picks and signs
// the pair. Plain multiplies and adds, so the result is the same with or without
// vector instructions. Valid for |x| <= fastSinCosLimit, where it is within a few ulp
// of the library; beyond that the reduction loses bits. Takes a double, a
// Quad or a LaneVector (every lane alike).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi" // see Lanes.h

namespace vantor::synth
{
inline constexpr double fastSinCosLimit = 1.0e6;

// Always inlined, so it is vectorised with the loop that calls it.
template <typename T>
[[gnu::always_inline]] inline void fastSinCos (T x, T& sine, T& cosine) noexcept
{
    using Bits = typename BitsOf<T>::type;
    constexpr double twoOverPi = 6.36619772367581382433e-01;
    constexpr double pio2a = 1.57079632673412561417e+00; // the first 33 bits of π/2
    constexpr double pio2b = 6.07710050630396597660e-11; // the next 33
    constexpr double pio2c = 2.02226624871116645580e-21; // the next 33
    constexpr double shifter = 6755399441055744.0;       // 1.5·2^52: rounds to an integer

    const T k = x * twoOverPi + shifter;
    const T n = k - shifter;
    const T r = ((x - n * pio2a) - n * pio2b) - n * pio2c;

    const T z = r * r;
    const T w = z * z;
    // sin r (S1..S6) and cos r (C1..C6), the fdlibm kernels.
    const T sr = -1.98412698298579493134e-04 + z * 2.75573137070700676789e-06;
    const T sp = 8.33333333332248946124e-03 + z * sr + z * w * (-2.50507602534068634195e-08 + z * 1.58969099521155010221e-10);
    const T s = r + z * r * (-1.66666666666666324348e-01 + z * sp);
    const T cr = z * (4.16666666666666019037e-02 + z * (-1.38888888888741095749e-03 + z * 2.48015872894767294178e-05))
                 + w * w * (-2.75573143513906633035e-07 + z * (2.08757232129817482790e-09 + z * -1.13596475577881948265e-11));
    const T hz = 0.5 * z;
    const T one = 1.0 - hz;
    const T c = one + (((1.0 - one) - hz) + z * cr);

    // Quadrant n mod 4: sin x = s, c, -s, -c and cos x = c, -s, -c, s. The signs go
    // straight into the sign bits.
    const Bits quadrant = std::bit_cast<Bits> (k) - std::bit_cast<std::uint64_t> (shifter);
    const Bits swap = (quadrant & 1u) * ~std::uint64_t { 0 }; // all ones when odd
    const Bits sBits = std::bit_cast<Bits> (s), cBits = std::bit_cast<Bits> (c);
    const Bits sinBits = (cBits & swap) | (sBits & ~swap);
    const Bits cosBits = (sBits & swap) | (cBits & ~swap);
    sine = std::bit_cast<T> (sinBits ^ ((quadrant & 2u) << 62));
    cosine = std::bit_cast<T> (cosBits ^ (((quadrant + 1u) & 2u) << 62));
}

[[gnu::always_inline]] inline void fastSinCos (LaneVector x, LaneVector& sine, LaneVector& cosine) noexcept
{
    fastSinCos (x.lo, sine.lo, cosine.lo);
    fastSinCos (x.hi, sine.hi, cosine.hi);
}

// Every lane's sine and cosine: by the library where some angle may lie beyond
// fastSinCosLimit, by fastSinCos otherwise.
[[gnu::always_inline]] inline void laneSinCos (LaneVector x, bool byLibrary, LaneVector& sine, LaneVector& cosine) noexcept
{
    if (! byLibrary)
        return fastSinCos (x, sine, cosine);
    for (std::size_t l = 0; l < blockBins; ++l)
    {
        sine.set (l, std::sin (x[l]));
        cosine.set (l, std::cos (x[l]));
    }
}
}

#pragma GCC diagnostic pop
