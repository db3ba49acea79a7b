#pragma once

#include "synth/DelayTable.h"

#include <cstdint>
#include <cstring>

// The bins of one block as one value, and the vector type it is made of: GCC's vector
// extension, whose arithmetic works lane by lane. A block's eight lanes are two vectors
// of four, the width of an AVX2 register, which the compiler keeps in registers (wider
// generic vectors it spills). Each lane is the same IEEE operation a scalar would
// perform, so a block's values do not depend on the registers they went through.
namespace vantor::synth
{
// Vectors are only ever passed between inlined functions, so the warning that their
// calling convention differs between instruction sets does not apply.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

using Quad = double __attribute__ ((vector_size (4 * sizeof (double))));
using QuadBits = std::uint64_t __attribute__ ((vector_size (4 * sizeof (double))));

// The integer type of the same width: what fastExp and fastSinCos take apart.
template <typename T>
struct BitsOf
{
    using type = std::uint64_t;
};
template <>
struct BitsOf<Quad>
{
    using type = QuadBits;
};

#define LOFTWRIGHT_LANES inline __attribute__ ((always_inline))

struct LaneVector
{
    static_assert (blockBins == 8);
    Quad lo, hi; // uninitialised unless asked for: LaneVector {} is zero

    double operator[] (std::size_t l) const { return l < 4 ? lo[l] : hi[l - 4]; }
    void set (std::size_t l, double v)
    {
        if (l < 4)
            lo[l] = v;
        else
            hi[l - 4] = v;
    }
};

LOFTWRIGHT_LANES LaneVector operator+ (LaneVector a, LaneVector b) { return { a.lo + b.lo, a.hi + b.hi }; }
LOFTWRIGHT_LANES LaneVector operator- (LaneVector a, LaneVector b) { return { a.lo - b.lo, a.hi - b.hi }; }
LOFTWRIGHT_LANES LaneVector operator* (LaneVector a, LaneVector b) { return { a.lo * b.lo, a.hi * b.hi }; }
LOFTWRIGHT_LANES LaneVector operator/ (LaneVector a, LaneVector b) { return { a.lo / b.lo, a.hi / b.hi }; }
LOFTWRIGHT_LANES LaneVector operator+ (double s, LaneVector b) { return { s + b.lo, s + b.hi }; }
LOFTWRIGHT_LANES LaneVector operator- (double s, LaneVector b) { return { s - b.lo, s - b.hi }; }
LOFTWRIGHT_LANES LaneVector operator* (double s, LaneVector b) { return { s * b.lo, s * b.hi }; }
LOFTWRIGHT_LANES LaneVector operator/ (double s, LaneVector b) { return { s / b.lo, s / b.hi }; }
LOFTWRIGHT_LANES LaneVector operator+ (LaneVector a, double s) { return { a.lo + s, a.hi + s }; }
LOFTWRIGHT_LANES LaneVector operator- (LaneVector a, double s) { return { a.lo - s, a.hi - s }; }
LOFTWRIGHT_LANES LaneVector operator* (LaneVector a, double s) { return { a.lo * s, a.hi * s }; }
LOFTWRIGHT_LANES LaneVector operator/ (LaneVector a, double s) { return { a.lo / s, a.hi / s }; }
LOFTWRIGHT_LANES LaneVector operator- (LaneVector a) { return { -a.lo, -a.hi }; }
LOFTWRIGHT_LANES LaneVector& operator+= (LaneVector& a, LaneVector b) { return a = a + b; }
LOFTWRIGHT_LANES LaneVector& operator-= (LaneVector& a, LaneVector b) { return a = a - b; }
LOFTWRIGHT_LANES LaneVector& operator*= (LaneVector& a, LaneVector b) { return a = a * b; }

LOFTWRIGHT_LANES LaneVector loadLanes (const double* p) noexcept
{
    LaneVector v;
    std::memcpy (&v.lo, p, sizeof v.lo);
    std::memcpy (&v.hi, p + 4, sizeof v.hi);
    return v;
}

LOFTWRIGHT_LANES void storeLanes (double* p, LaneVector v) noexcept
{
    std::memcpy (p, &v.lo, sizeof v.lo);
    std::memcpy (p + 4, &v.hi, sizeof v.hi);
}

#undef LOFTWRIGHT_LANES

#pragma GCC diagnostic pop
}
