#include "synth/ConeKernel.h"

#include "synth/FastExp.h"
#include "synth/FastSinCos.h"
#include "synth/Lanes.h"
#include "synth/TargetClones.h"

#include <algorithm>
#include <cmath>

#pragma GCC diagnostic ignored "-Wpsabi" // see Lanes.h

namespace vantor::synth::kernels
{
namespace
{
using Vec = LaneVector;
constexpr std::size_t lanes = blockBins;

// How a block applies the off-axis loss exp(tilt·kf) of each term.
enum class Loss
{
    none,       // none at any bin of the block
    complete,   // the prepared complete loss, the same at every bin
    stepped,    // at the first bin with the anchors, then a short series for the steps
    exponential // computed at every bin
};

// Loss steps e^x = 1 + x + ... + x^6/720 serve while |x| <= 0.02 (the first term left
// out is below 3e-16); a block whose terms tilt further computes every loss in full.
constexpr double steppedReach = 0.02;

LOFTWRIGHT_INLINE Vec lossStep (Vec x) noexcept
{
    Vec p = x * (1.0 / 720.0) + 1.0 / 120.0;
    p = p * x + 1.0 / 24.0;
    p = p * x + 1.0 / 6.0;
    p = p * x + 0.5;
    p = p * x + 1.0;
    return p * x + 1.0;
}

// The block's anchor of every term, times the term's alpha and beta and its loss where
// that is the same at every bin or starts the steps: a = alpha·anchor, b = beta·anchor.
// Terms in the lanes here, eight at a time (a driver has 112 or 224).
template <Loss loss>
LOFTWRIGHT_INLINE void anchoredTerms (const ConeTerms& t, std::size_t count, double* aRe, double* aIm, double* bRe,
                                      double* bIm) noexcept
{
    for (std::size_t i = 0; i < count; i += lanes)
    {
        const Vec angle = -t.anchorStep * loadLanes (t.lag + i);
        Vec s {}, c {};
        laneSinCos (angle, t.libraryAnchors, s, c);
        Vec a = loadLanes (t.alpha + i), b = loadLanes (t.beta + i);
        if constexpr (loss == Loss::complete || loss == Loss::stepped)
        {
            const Vec scale = loss == Loss::complete ? loadLanes (t.fullLoss + i) : fastExp (loadLanes (t.tilt + i) * t.kf[0]);
            a *= scale;
            b *= scale;
        }
        storeLanes (aRe + i, a * c);
        storeLanes (aIm + i, a * s);
        storeLanes (bRe + i, b * c);
        storeLanes (bIm + i, b * s);
    }
}

// Bins in the lanes from here on.
template <Loss loss>
LOFTWRIGHT_INLINE void pointSums (const ConeTerms& t, const double* aRe, const double* aIm, const double* bRe,
                                  const double* bIm, double* gRe, double* gIm) noexcept
{
    const Vec qr = loadLanes (t.qRe), qi = loadLanes (t.qIm), kf = loadLanes (t.kf);
    const Vec kfStep = kf - t.kf[0];
    for (std::size_t p = 0; p < pointsPerCone; ++p)
    {
        Vec sumRe {}, sumIm {};
        for (std::size_t img = 0; img < t.images; ++img)
        {
            const std::size_t i = img * pointsPerCone + p;
            const Vec stepRe = loadLanes (t.stepRe + i * lanes);
            const Vec stepIm = loadLanes (t.stepIm + i * lanes);
            // (alpha + beta·q)·anchor, then the loss, then the step into the block.
            Vec mr = aRe[i] + (qr * bRe[i] - qi * bIm[i]);
            Vec mi = aIm[i] + (qr * bIm[i] + qi * bRe[i]);
            if constexpr (loss == Loss::stepped || loss == Loss::exponential)
            {
                const Vec factor = loss == Loss::stepped ? lossStep (t.tilt[i] * kfStep) : fastExp (t.tilt[i] * kf);
                mr *= factor;
                mi *= factor;
            }
            sumRe += mr * stepRe - mi * stepIm;
            sumIm += mr * stepIm + mi * stepRe;
        }
        storeLanes (gRe + p * lanes, sumRe);
        storeLanes (gIm + p * lanes, sumIm);
    }
}

template <Loss loss>
LOFTWRIGHT_INLINE void pointSums (const ConeTerms& t, double* gRe, double* gIm) noexcept
{
    alignas (64) double aRe[maxDriverTerms], aIm[maxDriverTerms], bRe[maxDriverTerms], bIm[maxDriverTerms];
    anchoredTerms<loss> (t, t.images * pointsPerCone, aRe, aIm, bRe, bIm);
    pointSums<loss> (t, aRe, aIm, bRe, bIm, gRe, gIm);
}

// The sums of every ring: its plain sum and, for every order slot, its cosine and sine
// sums. Point j + 8 is opposite point j, so a ring's 16 points fold into 8 sums and 8
// differences first.
struct RingSums
{
    Vec plainRe[coneRings], plainIm[coneRings];
    Vec cosRe[maxOrderSlots][coneRings], cosIm[maxOrderSlots][coneRings];
    Vec sinRe[maxOrderSlots][coneRings], sinIm[maxOrderSlots][coneRings];
};

LOFTWRIGHT_INLINE void ringSums (const ConeVelocity& in, RingSums& out) noexcept
{
    const ModeRings& rings = *in.rings;
    const std::size_t slots = rings.orders.size();
    for (std::size_t r = 0; r < static_cast<std::size_t> (coneRings); ++r)
    {
        Vec sumRe[8], sumIm[8], diffRe[8], diffIm[8];
        const double* gRe = in.gRe + r * conePointsPerRing * lanes;
        const double* gIm = in.gIm + r * conePointsPerRing * lanes;
        for (std::size_t j = 0; j < 8; ++j)
        {
            const Vec nearRe = loadLanes (gRe + j * lanes), farRe = loadLanes (gRe + (j + 8) * lanes);
            const Vec nearIm = loadLanes (gIm + j * lanes), farIm = loadLanes (gIm + (j + 8) * lanes);
            sumRe[j] = nearRe + farRe;
            sumIm[j] = nearIm + farIm;
            diffRe[j] = nearRe - farRe;
            diffIm[j] = nearIm - farIm;
        }
        out.plainRe[r] = sumRe[0];
        out.plainIm[r] = sumIm[0];
        for (std::size_t j = 1; j < 8; ++j)
        {
            out.plainRe[r] += sumRe[j];
            out.plainIm[r] += sumIm[j];
        }
        for (std::size_t s = 0; s < slots; ++s)
        {
            const bool even = rings.orders[s] % 2 == 0;
            const auto& wc = rings.cosWeights[s * 2 + r % 2];
            const auto& ws = rings.sinWeights[s * 2 + r % 2];
            const Vec* xr = even ? sumRe : diffRe;
            const Vec* xi = even ? sumIm : diffIm;
            // The cosine sums, then the sine sums: few enough values to stay in registers.
            Vec cr = wc[0] * xr[0], ci = wc[0] * xi[0];
            for (std::size_t j = 1; j < 8; ++j)
            {
                cr += wc[j] * xr[j];
                ci += wc[j] * xi[j];
            }
            Vec sr = ws[0] * xr[0], si = ws[0] * xi[0];
            for (std::size_t j = 1; j < 8; ++j)
            {
                sr += ws[j] * xr[j];
                si += ws[j] * xi[j];
            }
            out.cosRe[s][r] = cr;
            out.cosIm[s][r] = ci;
            out.sinRe[s][r] = sr;
            out.sinIm[s][r] = si;
        }
    }
}
}

LOFTWRIGHT_CLONES
void conePointSums (const ConeTerms& terms, double* gRe, double* gIm) noexcept
{
    switch (terms.loss)
    {
        case OffAxis::none: pointSums<Loss::none> (terms, gRe, gIm); break;
        case OffAxis::full: pointSums<Loss::complete> (terms, gRe, gIm); break;
        case OffAxis::partial:
        {
            double reach = 0.0;
            for (std::size_t l = 0; l < lanes; ++l)
                reach = std::max (reach, std::abs (terms.kf[l] - terms.kf[0]));
            if (reach * terms.maxTilt <= steppedReach)
                pointSums<Loss::stepped> (terms, gRe, gIm);
            else
                pointSums<Loss::exponential> (terms, gRe, gIm);
            break;
        }
    }
}

LOFTWRIGHT_CLONES
void coneVelocitySum (const ConeVelocity& in, double* vRe, double* vIm) noexcept
{
    RingSums sums;
    ringSums (in, sums);

    Vec lambda[coneRings];
    for (std::size_t r = 0; r < static_cast<std::size_t> (coneRings); ++r)
        lambda[r] = loadLanes (in.lambda + r * in.lambdaStride);

    // The rings' plain sums, each weighted by its decoupling.
    Vec sumRe {}, sumIm {};
    for (std::size_t r = 0; r < static_cast<std::size_t> (coneRings); ++r)
    {
        sumRe += lambda[r] * sums.plainRe[r];
        sumIm += lambda[r] * sums.plainIm[r];
    }
    Vec ringRe[coneRings], ringIm[coneRings];
    for (std::size_t r = 0; r < static_cast<std::size_t> (coneRings); ++r)
    {
        ringRe[r] = conePointsPerRing * lambda[r];
        ringIm[r] = Vec {};
    }

    // Each mode: its response M (amplitude times a band-pass) times its projection.
    const Vec f = loadLanes (in.frequency);
    for (const auto& mode : in.rings->drivers[in.driver])
    {
        Vec pRe {}, pIm {};
        for (std::size_t r = 0; r < static_cast<std::size_t> (coneRings); ++r)
        {
            pRe += mode.plain[r] * sums.plainRe[r];
            pIm += mode.plain[r] * sums.plainIm[r];
            if (mode.slot >= 0)
            {
                const auto s = static_cast<std::size_t> (mode.slot);
                pRe += mode.cosine[r] * sums.cosRe[s][r];
                pIm += mode.cosine[r] * sums.cosIm[s][r];
                pRe += mode.sine[r] * sums.sinRe[s][r];
                pIm += mode.sine[r] * sums.sinIm[s][r];
            }
        }
        // amplitude · (j·n/Q) / (1 - n² + j·n/Q), with one division
        const Vec n = f * mode.inverseHz;
        const Vec a = 1.0 - n * n;
        const Vec c = n * mode.inverseQ;
        const Vec scale = mode.amplitude / (a * a + c * c);
        const Vec mRe = (c * c) * scale;
        const Vec mIm = (c * a) * scale;
        sumRe += mRe * pRe - mIm * pIm;
        sumIm += mRe * pIm + mIm * pRe;
        if (in.ringRe != nullptr)
            for (std::size_t r = 0; r < static_cast<std::size_t> (coneRings); ++r)
            {
                ringRe[r] += mode.ringSum[r] * mRe;
                ringIm[r] += mode.ringSum[r] * mIm;
            }
    }

    // The decoupled floor's late arrivals: (1 - λ)·late level·e^(-j·ω·jitter) at each point.
    if (in.lateRe != nullptr)
    {
        const Vec level = loadLanes (in.lateLevel);
        for (std::size_t r = 0; r < static_cast<std::size_t> (coneRings); ++r)
        {
            Vec lateRe {}, lateIm {}, phaseRe {}, phaseIm {};
            for (std::size_t j = 0; j < static_cast<std::size_t> (conePointsPerRing); ++j)
            {
                const std::size_t p = (r * conePointsPerRing + j) * lanes;
                const Vec lr = loadLanes (in.lateRe + p), li = loadLanes (in.lateIm + p);
                const Vec gr = loadLanes (in.gRe + p), gi = loadLanes (in.gIm + p);
                lateRe += lr * gr - li * gi;
                lateIm += lr * gi + li * gr;
                phaseRe += lr;
                phaseIm += li;
            }
            const Vec late = (1.0 - lambda[r]) * level;
            sumRe += late * lateRe;
            sumIm += late * lateIm;
            ringRe[r] += late * phaseRe;
            ringIm[r] += late * phaseIm;
        }
    }

    storeLanes (vRe, sumRe);
    storeLanes (vIm, sumIm);
    if (in.ringRe != nullptr)
        for (std::size_t r = 0; r < static_cast<std::size_t> (coneRings); ++r)
        {
            storeLanes (in.ringRe + r * lanes, ringRe[r]);
            storeLanes (in.ringIm + r * lanes, ringIm[r]);
        }
}
}
