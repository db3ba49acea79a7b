#include "synth/ConeKernel.h"

#include "synth/FastExp.h"

// Compiled for the baseline instruction set and for the AVX2 and AVX-512 levels;
// the loader picks what the processor has. Every sum runs in an order written
// out here (vector lanes only ever hold independent sums) and the model is built
// without contraction, so every variant performs the same roundings and gives
// the same bits.
#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__) && ! defined(LOFTWRIGHT_SANITIZED)
 #define LOFTWRIGHT_CLONES __attribute__ ((target_clones ("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
 #define LOFTWRIGHT_CLONES
#endif

// Helpers of a cloned kernel must be inlined into it, or they are built for the
// baseline instruction set only.
#define LOFTWRIGHT_INLINE inline __attribute__ ((always_inline))

namespace vantor::synth::kernels
{
namespace
{
// out (=, or += when `add`) each term of one image.
template <OffAxis loss, bool add>
LOFTWRIGHT_INLINE void imageTerms (const ConeTerms& t, std::size_t offset, std::size_t n, double qRe, double qIm, double kf,
                        double* __restrict outRe, double* __restrict outIm) noexcept
{
    const double* __restrict amplitude = t.amplitude + offset;
    const double* __restrict alpha = t.alpha + offset;
    const double* __restrict beta = t.beta + offset;
    const double* __restrict tilt = t.tilt + offset;
    const double* __restrict fullLoss = t.fullLoss + offset;
    const double* __restrict cr = t.coarseRe + offset;
    const double* __restrict ci = t.coarseIm + offset;
    const double* __restrict middleR = t.middleRe + offset;
    const double* __restrict middleI = t.middleIm + offset;
    const double* __restrict fr = t.fineRe + offset;
    const double* __restrict fi = t.fineIm + offset;
    for (std::size_t i = 0; i < n; ++i)
    {
        const double hr = cr[i] * middleR[i] - ci[i] * middleI[i];
        const double hi = cr[i] * middleI[i] + ci[i] * middleR[i];
        const double pr = hr * fr[i] - hi * fi[i];
        const double pi = hr * fi[i] + hi * fr[i];
        double a = amplitude[i];
        if constexpr (loss == OffAxis::partial)
            a *= fastExp (tilt[i] * kf);
        else if constexpr (loss == OffAxis::full)
            a *= fullLoss[i];
        const double mr = (alpha[i] + beta[i] * qRe) * a;
        const double mi = (beta[i] * qIm) * a;
        const double re = mr * pr - mi * pi;
        const double im = mr * pi + mi * pr;
        outRe[i] = add ? outRe[i] + re : re;
        outIm[i] = add ? outIm[i] + im : im;
    }
}

template <OffAxis loss>
LOFTWRIGHT_INLINE void imageSums (const ConeTerms& t, std::size_t points, std::size_t images, double qRe, double qIm, double kf,
                       double* outRe, double* outIm) noexcept
{
    imageTerms<loss, false> (t, 0, points, qRe, qIm, kf, outRe, outIm);
    for (std::size_t img = 1; img < images; ++img)
        imageTerms<loss, true> (t, img * points, points, qRe, qIm, kf, outRe, outIm);
}

}

LOFTWRIGHT_CLONES
void coneImageSums (const ConeTerms& t, std::size_t points, std::size_t images, double qRe, double qIm, double kf,
                    OffAxis loss, double* outRe, double* outIm) noexcept
{
    switch (loss)
    {
        case OffAxis::none: imageSums<OffAxis::none> (t, points, images, qRe, qIm, kf, outRe, outIm); break;
        case OffAxis::partial: imageSums<OffAxis::partial> (t, points, images, qRe, qIm, kf, outRe, outIm); break;
        case OffAxis::full: imageSums<OffAxis::full> (t, points, images, qRe, qIm, kf, outRe, outIm); break;
    }
}

LOFTWRIGHT_CLONES
void addModes (const double* const* shapes, const double* mRe, const double* mIm, std::size_t modes,
               std::size_t points, double* vRe, double* vIm) noexcept
{
    // Mode by mode over all points: the sums stay in the first-level cache and
    // each point still adds its modes in list order.
    double* __restrict re = vRe;
    double* __restrict im = vIm;
    for (std::size_t i = 0; i < modes; ++i)
    {
        const double* __restrict sh = shapes[i];
        const double mr = mRe[i], mi = mIm[i];
        for (std::size_t p = 0; p < points; ++p)
        {
            re[p] += sh[p] * mr;
            im[p] += sh[p] * mi;
        }
    }
}

LOFTWRIGHT_CLONES
void complexDot (const double* __restrict vRe, const double* __restrict vIm, const double* __restrict gRe,
                 const double* __restrict gIm, std::size_t points, double& sumRe, double& sumIm) noexcept
{
    // Eight running sums, one per lane of the widest vector, folded in order at the end.
    constexpr std::size_t lanes = 8;
    double re[lanes] = {}, im[lanes] = {};
    std::size_t p = 0;
    for (; p + lanes <= points; p += lanes)
        for (std::size_t t = 0; t < lanes; ++t)
        {
            re[t] += vRe[p + t] * gRe[p + t] - vIm[p + t] * gIm[p + t];
            im[t] += vRe[p + t] * gIm[p + t] + vIm[p + t] * gRe[p + t];
        }
    for (; p < points; ++p)
    {
        re[0] += vRe[p] * gRe[p] - vIm[p] * gIm[p];
        im[0] += vRe[p] * gIm[p] + vIm[p] * gRe[p];
    }
    double r = 0.0, i = 0.0;
    for (std::size_t t = 0; t < lanes; ++t)
        r += re[t], i += im[t];
    sumRe = r;
    sumIm = i;
}
}
