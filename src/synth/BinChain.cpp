/*
 * Computes, for each frequency bin of one box, the factors that stay the same wherever the
 * microphone stands. buildBinChain sizes the arrays, makes the voice-coil filter for the whole
 * transform, then fills the bins in spans that may run on several threads. This needs no lock,
 * because fillBin writes only the entries of its own bin and reads the context and the finished
 * coil filter. Arrays of features the box lacks stay empty, so the conditions in allocate and
 * fillBin must be kept the same.
 */
#include "synth/BinChain.h"

#include "synth/BinResponse.h"
#include "synth/Fft.h"
#include "synth/FilterShapes.h"
#include "synth/Render.h"
#include "synth/RoomImages.h"
#include "synth/StopFlag.h"

#include <algorithm>
#include <cmath>

namespace vantor::synth
{
namespace
{
std::vector<std::complex<double>> coilFilter (const Cab& cab, std::size_t n)
{
    // Without a coil corner the filter is 1 at all points, so later products need no special case.
    std::vector<std::complex<double>> c (n, { 1.0, 0.0 });
    if (! (cab.coilCornerHz > 0))
        return c;
    // A half-order low-pass, -3 dB per octave above the corner, made minimum-phase
    // by folding its real cepstrum.
    const double fs = cab.sampleRate;
    const std::size_t half = n / 2;
    std::vector<double> magnitude (half + 1);
    for (std::size_t k = 0; k <= half; ++k)
    {
        const double ratio = (static_cast<double> (k) * fs / static_cast<double> (n)) / cab.coilCornerHz;
        // At the corner this is 2^-0.25, about 0.84 or -1.5 dB; far above it each doubling of the
        // frequency multiplies it by 0.71.
        magnitude[k] = std::pow (1.0 + ratio * ratio, -0.25);
    }
    // The upper half mirrors the lower one, which makes the cepstrum real and even: with n = 8,
    // point 5 reads magnitude[3]. The floor keeps the logarithm finite.
    for (std::size_t i = 0; i < n; ++i)
        c[i] = { std::log (std::max (1e-9, magnitude[i <= half ? i : n - i])), 0.0 };
    fftInPlaceDouble (c, true);
    // Doubling the first half and clearing the second keeps the log magnitude and adds the minimum
    // phase as its imaginary part. Points 0 and n/2 are their own mirror images and so stay as
    // they are.
    for (std::size_t i = 1; i < half; ++i)
        c[i] *= 2.0;
    for (std::size_t i = half + 1; i < n; ++i)
        c[i] = 0.0;
    fftInPlaceDouble (c, false);
    for (auto& v : c)
        v = std::exp (v);
    return c;
}

void put (BinFactor& factor, std::size_t k, Cx v)
{
    factor.re[k] = v.re;
    factor.im[k] = v.im;
}

// An unused factor gets empty vectors, so put must not be called on it.
void allocate (BinFactor& factor, bool used, std::size_t bins)
{
    factor.re.assign (used ? bins : 0, 0.0);
    factor.im.assign (used ? bins : 0, 0.0);
}

// Allocates what the Cab uses, zero-filled (the entries past N/2 stay 0).
void allocate (BinChain& c, const RenderContext& ctx)
{
    const Cab& cab = *ctx.cab;
    const bool room = cab.roomWidthM > 0;
    const std::size_t bins = blockCount (ctx.size) * blockBins;
    c.size = ctx.size;
    for (auto* v : { &c.qRe, &c.qIm, &c.kf })
        v->assign (bins, 0.0);
    c.lateLevel.assign (cab.coneDecoupleFloor > 0 ? bins : 0, 0.0);
    c.pistonSize.assign (room ? bins : 0, 0.0);
    c.offAxis.assign (bins, OffAxis::none);
    c.lambda.assign (bins * coneRings, 0.0);
    allocate (c.chain, true, bins);
    allocate (c.drive, true, bins);
    allocate (c.cap, cab.capTopGain > 0, bins);
    allocate (c.port, cab.ported, bins);
    allocate (c.rear, cab.openBack, bins);
    c.stepShare.assign (cab.openBack ? bins : 0, 0.0);
    allocate (c.horn, cab.hasHorn, bins);
    allocate (c.edge, true, bins);
    allocate (c.topTail, cab.topTailGain > 0, bins);
    allocate (c.boxTail, cab.boxTailGain > 0, bins);
    for (auto* v : { &c.wallReflection, &c.backLobe, &c.diffuseMix, &c.diffuseEta })
        v->assign (room ? bins : 0, 0.0);
    allocate (c.mic, true, bins);
}

// Steps 1 to 7 and 9 to 15 of the per-bin model, as far as they do not depend on where
// the microphone stands.
void fillBin (BinChain& c, const RenderContext& ctx, std::size_t k)
{
    // Needs the arrays allocated, c.coil filled and k at least 1: at bin 0 w is 0, and terms such
    // as 1 / (w * cms) have no finite value. With 32768 points at 48 kHz, k = 100 stands for about
    // 146.5 Hz.
    const Cab& cab = *ctx.cab;
    const double fs = cab.sampleRate;
    const double f = static_cast<double> (k) * fs / static_cast<double> (ctx.size);
    const double w = 2.0 * pi * f;
    const Cx s (0.0, w);
    const Cx s2 = s * s;
    const double kw = w / soundSpeed;
    const double R = cab.effectiveRadiusM;
    const double W = cab.baffleWidthM;
    const double H = cab.baffleHeightM;
    const double D = cab.baffleDepthM;
    const Cx Hc = c.coil[k];
    const bool half = cab.openBack && cab.halfBack;

    const MicBin mb = micBin (cab, f);
    c.qRe[k] = mb.q.re;
    c.qIm[k] = mb.q.im;
    c.kf[k] = mb.kf;
    c.offAxis[k] = (mb.figure8 || mb.kf == 0.0) ? OffAxis::none : mb.top ? OffAxis::full : OffAxis::partial;

    // 1. Low-frequency alignment: cone response Wc and port response Pp.
    const double ws = 2.0 * pi * cab.driverFsHz;
    const double qts = cab.driverQts;
    double compliance = cab.chamberDrivers * cab.driverVasL / cab.chamberVolumeL;
    Cx Wc, Pp;
    if (cab.openBack && ! cab.halfBack)
    {
        // A fully open back has no enclosed air to stiffen the suspension, so the resonance stays
        // at ws and compliance is not used.
        Wc = s2 / (s2 + s * (ws / (qts * cab.openQFactor)) + Cx (ws * ws));
    }
    else if (cab.ported)
    {
        const double wb = 2.0 * pi * cab.fbHz;
        const double ql = cab.portLossQ;
        const double h = cab.fbHz / cab.driverFsHz;
        const double w0 = std::sqrt (ws * wb);
        const double a1 = (h * qts + ql) / (std::sqrt (h) * ql * qts);
        const double a2 = ((h * h + compliance + 1.0) * ql * qts + h) / (h * ql * qts);
        const double a3 = (h * ql + qts) / (std::sqrt (h) * ql * qts);
        const Cx s3 = s2 * s;
        const Cx s4 = s2 * s2;
        const Cx den = s4 + s3 * (a1 * w0) + s2 * (a2 * w0 * w0) + s * (a3 * w0 * w0 * w0) + Cx (w0 * w0 * w0 * w0);
        const Cx vent = s * (wb / ql) + Cx (wb * wb);
        Wc = s2 * (s2 + vent) / den;
        // The port works against the cone. Wc + Pp leaves s^4 / den, a fourth-order high-pass, so
        // both must keep the same denominator.
        Pp = -(s2 * vent) / den;
    }
    else
    {
        // A half-open back stiffens the cone by its closed part only. This has to precede the
        // square roots: a compliance of 2 with half the back closed becomes 1 and raises the
        // resonance by 1.41 instead of 1.73.
        if (half)
            compliance *= cab.halfBackClosedFraction;
        const double wc = ws * std::sqrt (compliance + 1.0);
        const double qtc = qts * std::sqrt (compliance + 1.0) * cab.boxQFactor;
        Wc = s2 / (s2 + s * (wc / qtc) + Cx (wc * wc));
    }

    // 2. Open-back loading: the air in the open back loads the cone, and its rear wave
    // leaves through the opening.
    Cx Vr;
    if (cab.openBack)
    {
        const double sd = pi * R * R;
        const double cms = (cab.driverVasL / 1000.0) / (141178.8 * sd * sd);
        // The mass is chosen so that mass and compliance resonate at ws, where the imaginary part
        // of zm vanishes; rms then gives that resonance the quality factor qts.
        const double mms = 1.0 / (ws * ws * cms);
        const double rms = ws * mms / qts;
        const Cx zm (rms, w * mms - 1.0 / (w * cms));
        // An empty driver list counts as one driver, which also avoids dividing by 0 below.
        const double drivers = cab.driverXy.empty() ? 1.0 : static_cast<double> (cab.driverXy.size());
        const double zt = 411.6 / (W * H / drivers);
        const double theta = kw * (0.6 * std::sqrt (W * H / pi) + D);
        const double gamma = cab.openBackLoss;
        const double tden = std::cos (2.0 * theta) + std::cosh (2.0 * gamma);
        // t is tan(theta + j gamma) in real terms, and swapping its parts gives tanh(gamma + j
        // theta), the input impedance of a lossy line. A gamma above 0 keeps tden positive even
        // where theta is pi/2.
        const Cx t (std::sin (2.0 * theta) / tden, std::sinh (2.0 * gamma) / tden);
        const Cx za = zt * Cx (t.im, t.re);
        Cx zeta = zm / (zm + (sd * sd) * za);
        // Only the open part of the back loads the cone: with half of it closed, a zeta of 0.8
        // becomes 0.9.
        if (cab.halfBack)
            zeta = Cx (1.0) + (zeta - Cx (1.0)) * (1.0 - cab.halfBackClosedFraction);
        Wc *= zeta;
        // The same line's transfer to its open end, 1 / cosh(gamma + j theta).
        Vr = Cx (1.0) / Cx (std::cosh (gamma) * std::cos (theta), std::sinh (gamma) * std::sin (theta));
    }

    // 3. Box response: cavity and panel resonances, body peaks, internal echo.
    Cx U (1.0);
    for (const auto& mode : cab.cavityModes)
    {
        // The part of the mode that survives the opening. With 0.7 of the back closed and a cavity
        // share of 0.5, the front-to-back mode keeps 0.7 and the others 1 - 0.3 * 0.5 = 0.85.
        double share = 1.0;
        if (cab.openBack)
        {
            // The front-to-back standing wave cannot build up with the back open.
            if (std::abs (mode.hz - soundSpeed / (2.0 * D)) < 0.08 * mode.hz)
                share = half ? cab.halfBackClosedFraction : 0.0;
            else if (cab.openBackCavityShare == 1.0)
                share = 1.0;
            else
                share = half ? 1.0 - (1.0 - cab.halfBackClosedFraction) * (1.0 - cab.openBackCavityShare) : cab.openBackCavityShare;
        }
        U += (share * mode.amplitude) * bp (f, mode.hz, mode.q);
    }
    for (const auto& mode : cab.panelModes)
        U += mode.amplitude * bp (f, mode.hz, mode.q);
    U *= sectionResponse (ctx.bodySections, f, fs);
    const double echoLevel = cab.boxEchoLevel * (! cab.openBack ? 1.0 : (half ? cab.halfBackClosedFraction : 0.0));
    if (echoLevel != 0.0)
    {
        double paths[7] = { D, W, H, std::hypot (D, W), std::hypot (D, H), std::hypot (W, H), std::sqrt (D * D + W * W + H * H) };
        // Path counts other than 1 and 7 fall back to the first three: depth, width and height.
        const int count = cab.boxEchoPaths == 1 ? 1 : (cab.boxEchoPaths == 7 ? 7 : 3);
        Cx mean;
        for (int i = 0; i < count; ++i)
            mean += expj (-2.0 * kw * paths[i]);
        mean = mean / static_cast<double> (count);
        const Cx band = hp2 (f, cab.boxEchoHighpassHz, 0.707) * lp2 (f, cab.boxEchoLowpassHz, 0.707);
        // A single path takes just the band's magnitude, so the filters add no phase to its delay.
        // Dividing by 1 - E sums the endless repeats: an E of 0.5 in phase doubles U.
        const Cx E = count == 1 ? (echoLevel * abs (band)) * mean : echoLevel * band * mean;
        U = U / (Cx (1.0) - E);
    }

    // 4. Baffle step, 5. woofer low-pass, 6. cap radiation.
    const double stepRatio = f / ctx.baffleStepHz;
    // Real, so it adds no phase. A 6 dB step gives -6 dB far below baffleStepHz, -3 dB at it and
    // nothing far above.
    const double B = std::pow (10.0, (-ctx.baffleStepDb / 20.0) / (1.0 + stepRatio * stepRatio));
    // Ew goes into the drive and the edges, not into the chain factor, so what passes through the
    // chain alone is not low-passed here.
    Cx Ew = lp2 (f, cab.wooferLowpassHz, cab.wooferEnvelopeQ);
    if (cab.wooferLowpassSecondHz > 0)
        Ew *= lp2 (f, cab.wooferLowpassSecondHz, cab.wooferLowpassSecondQ);
    if (cab.capTopGain > 0)
    {
        const Cx hp = hp2 (f, cab.capTopHighpassHz, 0.707);
        put (c.cap, k, cab.capTopGain * hp * hp * lp2 (f, cab.capTopPeakHz, cab.capTopPeakQ));
    }

    // 7. The cone decouples from the coil from the rim inwards as the frequency rises;
    // the drive is normalised so the moving mass stays the same.
    const std::size_t bins = c.qRe.size();
    double total = 0.0;
    for (int i = 0; i < coneRings; ++i)
    {
        // A ring is down to half where its ringRho times f equals coneDecoupleHz, so rings with a
        // larger ringRho let go at lower frequencies.
        const double x = ctx.ringRho[static_cast<std::size_t> (i)] * f / cab.coneDecoupleHz;
        const double lambda = 1.0 / (1.0 + x * x);
        c.lambda[static_cast<std::size_t> (i) * bins + k] = lambda;
        total += ctx.ringLevel[static_cast<std::size_t> (i)] * lambda;
    }
    const double sum = ctx.weightSum;
    const double phiFixed = cab.coneFixedMassFraction;
    // If the coupled total falls to half of the sum, the drive doubles; with a fixed mass fraction
    // of 0.5 it rises by only 1 / 0.75, about 1.33.
    put (c.drive, k, phiFixed > 0 ? Ew / (phiFixed + (1.0 - phiFixed) * total / sum) : Ew * (sum / total));
    if (cab.coneDecoupleFloor > 0)
        c.lateLevel[k] = cab.coneDecoupleFloor / (1.0 + (f / cab.coneFloorLowpassHz) * (f / cab.coneFloorLowpassHz));
    // The piston shrinks with the coupled area: a quarter of the weight left means half the
    // radius.
    const double K = kw * R * std::sqrt (total / sum);
    put (c.chain, k, Wc * U * B * Hc);

    // 9. Port.
    if (cab.ported)
    {
        const Cx leak = lp2 (f, cab.portLeakageLowpassHz, 0.707);
        put (c.port, k, phiFixed > 0 ? Pp * Hc * leak : Pp * leak);
    }

    // 10. Rear wave of an open or half-open back.
    if (cab.openBack)
    {
        Cx Lr;
        if (half)
        {
            // The opening resonates against the box's volume, with a neck length that grows with
            // the root of its area; a fully open back gets a plain first-order roll-off instead.
            const double ao = W * H * (1.0 - cab.halfBackClosedFraction);
            const double fh = 54.5901454805201 * std::sqrt (ao / ((1.7 * std::sqrt (ao / pi) + 0.015) * D * W * H));
            Lr = lp2 (f, fh, cab.halfBackQ);
        }
        else
        {
            Lr = lp1 (f, cab.openBackLowpassHz);
        }
        put (c.rear, k, Wc * Vr * Hc * Lr);
        c.stepShare[k] = 1.0 / (1.0 + stepRatio * stepRatio);
    }

    // 11. Horn.
    if (cab.hasHorn)
        put (c.horn, k, std::pow (10.0, cab.hornLevelDb / 20.0) * hp2 (f, cab.hornCrossoverHz, cab.hornFilterQ)
                            * lp2 (f, cab.hornLowpassHz, 0.707) * sectionResponse (ctx.hornSections, f, fs));

    // 12. Baffle-edge diffraction.
    const double sdiff = std::pow (10.0, cab.diffractionTotalDb / 20.0);
    // The four edges share the total equally: -20 dB is 0.1 in all and 0.025 for each.
    put (c.edge, k, (sdiff / 4.0) * Wc * Ew * Hc * lp2 (f, cab.diffractionLowpassHz, 0.707));

    // 13. Noise tails, before the level reached at the microphone scales them.
    if (cab.topTailGain > 0)
        put (c.topTail, k, cab.topTailGain * Cx (ctx.topTail[k]) * hp2 (f, cab.topTailHighpassHz, 0.707));
    // The band filter enters by magnitude alone, so the box tail keeps its own phase, unlike the
    // top tail above.
    if (cab.boxTailGain > 0)
        put (c.boxTail, k, Cx (ctx.boxTail[k]) * (ctx.boxTailWeight * abs (hp2 (f, cab.boxTailHighpassHz, 0.707) * lp2 (f, cab.boxTailLowpassHz, 0.707))));

    // The room's walls at this frequency, its back lobe and its diffuse field.
    if (cab.roomWidthM > 0)
    {
        c.pistonSize[k] = K;
        c.wallReflection[k] = roomWallReflection (cab, f);
        c.backLobe[k] = roomBackLobe (K, kw, ctx.baffleRadius);
        // For small K the difference loses its digits and the quotient nears 0/0, so the leading
        // term K * K / 2 stands in. It makes diffuseEta exactly 1, matching the branch below.
        const double R1 = K < 0.05 ? K * K / 2.0 : 1.0 - besselJ1 (2.0 * K) / K;
        c.diffuseEta[k] = K < 0.05 ? 1.0 : std::sqrt (2.0 * R1) / K;
        // The mix rises over three octaves: 0 up to 500 Hz, a third at 1 kHz and 1 from 4 kHz.
        c.diffuseMix[k] = std::clamp (std::log2 (f / 500.0) / 3.0, 0.0, 1.0);
    }

    // 15. The microphone's own filters.
    Cx Hm = hp2 (f, cab.micHighpassHz, cab.micHighpassQ);
    // A top corner replaces the second-order low-pass with a first-order one; the two are not
    // combined.
    Hm *= cab.micTopCornerHz > 0 ? lp1 (f, cab.micTopCornerHz) : lp2 (f, cab.micLowpassHz, 0.707);
    Hm *= sectionResponse (ctx.micSections, f, fs);
    put (c.mic, k, Hm);
}
}

std::shared_ptr<const BinChain> buildBinChain (const RenderContext& ctx, unsigned long single)
{
    auto chain = std::make_shared<BinChain>();
    allocate (*chain, ctx);
    // Must come before the loop, since fillBin reads the coil filter at its bin.
    chain->coil = coilFilter (*ctx.cab, ctx.size);
    // Bin 0 and the bins past the transform's last are never used: the lanes of their
    // blocks stay at 0.
    const std::size_t last = std::min (ctx.size / 2, chain->qRe.size() - 1);
    constexpr std::size_t span = 256;
    // Built to the end whatever the stop flag says: the chain is shared.
    const StopScope unstoppable (nullptr);
    // Span 1 covers bins 1 to 255, span 2 bins 256 to 511. With last = 16384 the final bin falls
    // alone into span 65, which is why the bound goes beyond last / span.
    forEachBin (last / span + 2, [&] (unsigned long i) {
        const std::size_t from = std::max<std::size_t> (1, (i - 1) * span);
        for (std::size_t k = from; k < std::min (last + 1, i * span); ++k)
            fillBin (*chain, ctx, k);
    }, single);
    return chain;
}
}
