#include "synth/BinResponse.h"

#include "synth/ConeKernel.h"

#include <algorithm>
#include <cmath>

namespace vantor::synth
{
namespace
{

Cx lp2 (double f, double fc, double q)
{
    const double n = f / fc;
    return Cx (1.0) / Cx (1.0 - n * n, n / q);
}

Cx hp2 (double f, double fc, double q)
{
    const double n = f / fc;
    return Cx (-n * n) / Cx (1.0 - n * n, n / q);
}

Cx lp1 (double f, double fc) { return Cx (1.0) / Cx (1.0, f / fc); }

Cx bp (double f, double fc, double q)
{
    const double n = f / fc;
    return Cx (0.0, n / q) / Cx (1.0 - n * n, n / q);
}

Cx sectionResponse (const std::vector<Biquad>& sections, double f, double fs)
{
    Cx h (1.0);
    if (sections.empty())
        return h;
    const Cx z = expj (-2.0 * pi * f / fs);
    const Cx z2 = z * z;
    for (const auto& s : sections)
        h *= (Cx (s.b0) + s.b1 * z + s.b2 * z2) / (Cx (1.0) + s.a1 * z + s.a2 * z2);
    return h;
}

// Propagation over `path` metres, referred to the first arrival.
Cx delayOver (double path, double w, double t0) { return expj (-w * (path / soundSpeed - t0)); }
}

double besselJ1 (double x)
{
    const double ax = std::abs (x);
    if (ax < 8.0)
    {
        const double y = x * x;
        const double num = x * (72362614232.0 + y * (-7895059235.0 + y * (242396853.1 + y * (-2972611.439 + y * (15704.4826 + y * (-30.16036606))))));
        const double den = 144725228442.0 + y * (2300535178.0 + y * (18583304.74 + y * (99447.43394 + y * (376.9991397 + y))));
        return num / den;
    }
    const double w = 8.0 / ax;
    const double y = w * w;
    const double a = ax - 2.356194491;
    const double p = 1.0 + y * (0.00183105 + y * (-3.516396496e-5 + y * (2.457520174e-6 + y * (-2.40337019e-7))));
    const double q = 0.04687499995 + y * (-0.0002002690873 + y * (8.449199096e-6 + y * (-8.8228987e-7 + y * 1.05787412e-7)));
    const double j = std::sqrt (0.636619772 / ax) * (std::cos (a) * p - w * std::sin (a) * q);
    return x < 0.0 ? -j : j;
}

double piston (double x)
{
    if (std::abs (x) < 1e-6)
        return 1.0;
    return 2.0 * besselJ1 (x) / x;
}

std::complex<double> micResponse (const Cab& cab, const MicFrame& frame, double dx, double dy, double dz, double f)
{
    return seenResponse (seeSource (cab, frame, dx, dy, dz), micBin (cab, f)).std();
}

std::complex<double> roomImageSum (const RenderContext& ctx, const std::vector<ImageSource>& images, double K, double f)
{
    if (images.empty())
        return {};
    const Cab& cab = *ctx.cab;
    const double alpha = cab.roomAbsorption + (cab.roomAbsorptionHigh - cab.roomAbsorption) * std::clamp (0.5 * std::log2 (f / 1000.0), 0.0, 1.0);
    const double wall = alpha < 0 ? 1.0 : std::sqrt (1.0 - std::min (alpha, 0.99));
    const double w = 2.0 * pi * f;
    const double kw = w / soundSpeed;
    // Sound radiated away from the microphone: the piston's back lobe, bent round the baffle.
    const double back = piston (K) / std::sqrt (1.0 + (kw * ctx.baffleRadius) * (kw * ctx.baffleRadius));
    const MicBin mb = micBin (cab, f);
    Cx sum;
    for (const auto& img : images)
    {
        const double dx = img.x - ctx.mic.x;
        const double dy = img.y - ctx.mic.y;
        const double dz = img.z - ctx.mic.z;
        const SeenSource seen = seeSource (cab, ctx.mic, dx, dy, dz);
        const double t = seen.distance;
        const double u = -dz * img.facing / t;
        double v = u >= 0 ? piston (K * std::sqrt (std::max (0.0, 1.0 - u * u))) : back;
        v *= std::pow (cab.floorReflection, img.floorCount) * std::pow (wall, img.order);
        sum += seenResponse (seen, mb) * (v / t) * delayOver (t, w, ctx.firstArrival);
    }
    return sum.std();
}

std::complex<double> binResponse (RenderContext& ctx, std::size_t k)
{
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
    const Cx Hc = ctx.coilSpectrum[k];
    const double t0 = ctx.firstArrival;
    const double r0 = ctx.centreDistance;
    const bool half = cab.openBack && cab.halfBack;
    const bool room = cab.roomWidthM > 0;
    const MicBin mb = micBin (cab, f);
    auto M = [&mb] (const SeenSource& seen) { return seenResponse (seen, mb); };
    auto delay = [w, t0] (double path) { return delayOver (path, w, t0); };

    // 1. Low-frequency alignment: cone response Wc and port response Pp.
    const double ws = 2.0 * pi * cab.driverFsHz;
    const double qts = cab.driverQts;
    double compliance = cab.chamberDrivers * cab.driverVasL / cab.chamberVolumeL;
    Cx Wc, Pp;
    if (cab.openBack && ! cab.halfBack)
    {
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
        Pp = -(s2 * vent) / den;
    }
    else
    {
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
        const double mms = 1.0 / (ws * ws * cms);
        const double rms = ws * mms / qts;
        const Cx zm (rms, w * mms - 1.0 / (w * cms));
        const double drivers = cab.driverXy.empty() ? 1.0 : static_cast<double> (cab.driverXy.size());
        const double zt = 411.6 / (W * H / drivers);
        const double theta = kw * (0.6 * std::sqrt (W * H / pi) + D);
        const double gamma = cab.openBackLoss;
        const double tden = std::cos (2.0 * theta) + std::cosh (2.0 * gamma);
        const Cx t (std::sin (2.0 * theta) / tden, std::sinh (2.0 * gamma) / tden);
        const Cx za = zt * Cx (t.im, t.re);
        Cx zeta = zm / (zm + (sd * sd) * za);
        if (cab.halfBack)
            zeta = Cx (1.0) + (zeta - Cx (1.0)) * (1.0 - cab.halfBackClosedFraction);
        Wc *= zeta;
        Vr = Cx (1.0) / Cx (std::cosh (gamma) * std::cos (theta), std::sinh (gamma) * std::sin (theta));
    }

    // 3. Box response: cavity and panel resonances, body peaks, internal echo.
    Cx U (1.0);
    for (const auto& mode : cab.cavityModes)
    {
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
        const int count = cab.boxEchoPaths == 1 ? 1 : (cab.boxEchoPaths == 7 ? 7 : 3);
        Cx mean;
        for (int i = 0; i < count; ++i)
            mean += expj (-2.0 * kw * paths[i]);
        mean = mean / static_cast<double> (count);
        const Cx band = hp2 (f, cab.boxEchoHighpassHz, 0.707) * lp2 (f, cab.boxEchoLowpassHz, 0.707);
        const Cx E = count == 1 ? (echoLevel * abs (band)) * mean : echoLevel * band * mean;
        U = U / (Cx (1.0) - E);
    }

    // 4. Baffle step, 5. woofer low-pass, 6. cap radiation.
    const double stepRatio = f / ctx.baffleStepHz;
    const double B = std::pow (10.0, (-ctx.baffleStepDb / 20.0) / (1.0 + stepRatio * stepRatio));
    Cx Ew = lp2 (f, cab.wooferLowpassHz, cab.wooferEnvelopeQ);
    if (cab.wooferLowpassSecondHz > 0)
        Ew *= lp2 (f, cab.wooferLowpassSecondHz, cab.wooferLowpassSecondQ);
    Cx T;
    if (cab.capTopGain > 0)
    {
        const Cx hp = hp2 (f, cab.capTopHighpassHz, 0.707);
        T = cab.capTopGain * hp * hp * lp2 (f, cab.capTopPeakHz, cab.capTopPeakQ);
    }

    // 7. Drivers. The cone decouples from the coil from the rim inwards as the
    // frequency rises; the drive is normalised so the moving mass stays the same.
    std::array<double, coneRings> lambda {};
    double total = 0.0;
    for (int i = 0; i < coneRings; ++i)
    {
        const double x = ctx.ringRho[i] * f / cab.coneDecoupleHz;
        lambda[i] = 1.0 / (1.0 + x * x);
        total += ctx.ringLevel[i] * lambda[i];
    }
    const double sum = ctx.weightSum;
    const double phiFixed = cab.coneFixedMassFraction;
    const Cx C = phiFixed > 0 ? Ew / (phiFixed + (1.0 - phiFixed) * total / sum) : Ew * (sum / total);
    const double floorLevel = cab.coneDecoupleFloor > 0 ? cab.coneDecoupleFloor / (1.0 + (f / cab.coneFloorLowpassHz) * (f / cab.coneFloorLowpassHz)) : 0.0;
    const Cx chain = Wc * U * B * Hc;
    const double K = kw * R * std::sqrt (total / sum);

    const ConeField& field = ctx.cone;
    const std::size_t fieldCount = field.amplitude.size();
    const std::size_t images = field.images;
    const std::size_t fineRow = (k % field.block) * fieldCount;
    const std::size_t middleRow = (k / field.block % field.block) * fieldCount;
    const std::size_t coarseRow = (k / (field.block * field.block)) * fieldCount;
    // The off-axis loss is 1 below 1 kHz, complete (and prepared) above the rated
    // frequency, computed between.
    const kernels::OffAxis offAxis = (mb.figure8 || mb.kf == 0.0) ? kernels::OffAxis::none
                                     : mb.top                      ? kernels::OffAxis::full
                                                                   : kernels::OffAxis::partial;

    Cx L, Qsum;
    double rearRoomPower = 0.0;
    const std::size_t drivers = ctx.conePoints.size();
    for (std::size_t d = 0; d < drivers; ++d)
    {
        const double gd = d < cab.driverGains.size() ? cab.driverGains[d] : 1.0;
        const auto& points = ctx.conePoints[d];

        double vr[pointsPerCone];
        double vi[pointsPerCone];
        for (int p = 0; p < pointsPerCone; ++p)
        {
            vr[p] = lambda[p / conePointsPerRing];
            vi[p] = 0.0;
        }
        if (floorLevel != 0.0 && d < ctx.jitter.size())
            for (int p = 0; p < pointsPerCone; ++p)
            {
                const Cx late = expj (-w * ctx.jitter[d][p]) * ((1.0 - lambda[p / conePointsPerRing]) * floorLevel);
                vr[p] += late.re;
                vi[p] += late.im;
            }
        if (d < cab.driverModes.size())
        {
            // Modes in batches, so their values and shapes stay in small arrays.
            const auto& modes = cab.driverModes[d];
            constexpr std::size_t batch = 32;
            double mr[batch];
            double mi[batch];
            const double* shapes[batch];
            for (std::size_t first = 0; first < modes.size(); first += batch)
            {
                const std::size_t count = std::min (batch, modes.size() - first);
                for (std::size_t i = 0; i < count; ++i)
                {
                    const auto& mode = modes[first + i];
                    const Cx m = mode.amplitude * bp (f, mode.hz, mode.q);
                    mr[i] = m.re;
                    mi[i] = m.im;
                    shapes[i] = ctx.modeShapes[d][first + i].data();
                }
                kernels::addModes (shapes, mr, mi, count, pointsPerCone, vr, vi);
            }
        }

        // Each point's images: amplitude · M · delay, summed in image order.
        const std::size_t base = d * field.perDriver;
        const kernels::ConeTerms terms {
            field.amplitude.data() + base, field.alpha.data() + base, field.beta.data() + base,
            field.tilt.data() + base, field.topLoss.data() + base,
            field.coarseRe.data() + coarseRow + base, field.coarseIm.data() + coarseRow + base,
            field.middleRe.data() + middleRow + base, field.middleIm.data() + middleRow + base,
            field.fineRe.data() + fineRow + base, field.fineIm.data() + fineRow + base,
        };
        double gr[pointsPerCone];
        double gi[pointsPerCone];
        kernels::coneImageSums (terms, pointsPerCone, images, mb.q.re, mb.q.im, mb.kf, offAxis, gr, gi);
        Cx Y, Yr;
        kernels::complexDot (vr, vi, gr, gi, pointsPerCone, Y.re, Y.im);
        Y *= C;
        if (room)
            for (int p = 0; p < pointsPerCone; ++p)
                Yr += Cx (vr[p], vi[p]) * C * points[p].weight * expj (kw * points[p].z);
        if (cab.capTopGain > 0)
            for (const auto& src : ctx.capSources[d])
                Y += src.weight * T * M (src.seen) * delay (src.path) / src.seen.distance;

        L += Y * gd * chain;
        if (room)
        {
            const Cx Qd = Yr * gd * chain;
            L += Qd * Cx (roomImageSum (ctx, ctx.frontImages[d], K, f));
            Qsum += Qd;
        }
    }

    // 8. Referred to the distance of the first driver's centre; later sources carry r0 themselves.
    L *= r0;

    // 9. Port.
    if (cab.ported)
    {
        const Cx leak = lp2 (f, cab.portLeakageLowpassHz, 0.707);
        for (const auto& src : ctx.portSources)
        {
            if (phiFixed > 0)
            {
                const double gr = cab.portRear ? 0.35 : 1.0;
                const double l = src.path;
                const double scale = ctx.directSum * r0 * gr * cab.chamberDrivers * cab.chamberCount * pi * R * R / (2.0 * pi * l * ctx.rimExtra);
                L += scale * src.weight * Pp * Hc * leak * M (src.seen) * delay (l);
            }
            else
            {
                const double rp = src.seen.distance;
                const double scale = cab.chamberDrivers * cab.portAreaCm2 / (10000.0 * pi * R * R);
                L += scale * src.weight * Pp * leak * M (src.seen) * (r0 / rp) * delay (rp);
            }
        }
    }

    // 10. Rear wave of an open or half-open back, partly shadowed by the box.
    if (cab.openBack)
    {
        Cx Lr;
        if (half)
        {
            const double ao = W * H * (1.0 - cab.halfBackClosedFraction);
            const double fh = 54.5901454805201 * std::sqrt (ao / ((1.7 * std::sqrt (ao / pi) + 0.015) * D * W * H));
            Lr = lp2 (f, fh, cab.halfBackQ);
        }
        else
        {
            Lr = lp1 (f, cab.openBackLowpassHz);
        }
        const double ab = ctx.baffleRadius;
        const double dm = std::max (0.005, ctx.micDistance);
        const double sigma = (ab - dm * std::atan (ab / dm)) * 2.0 / pi;
        const double aq = 1.0 / (1.0 + stepRatio * stepRatio);
        const double ap = 0.5 + 0.5 * aq;
        auto pass = [&] (double l) { return std::clamp (1.0 - sigma * l / (D * D), 0.2, 1.0); };
        auto full = [&] (double l) { const double P = pass (l); return ((1.0 - P) * aq + P) * ap; };
        auto halfShare = [&] (double l) { return 0.5 * pass (l); };
        const Cx rear = Wc * Vr * Hc * Lr;
        for (std::size_t d = 0; d < drivers; ++d)
        {
            const double gd = d < cab.driverGains.size() ? cab.driverGains[d] : 1.0;
            for (const auto& src : ctx.rearSources[d])
            {
                const double l = src.path;
                const double A = cab.openBackFullBelowStep ? full (l) : halfShare (l);
                L -= ((r0 / l) * A * src.weight * gd) * rear * M (src.seen) * delay (l);
            }
            for (const auto& src : ctx.wallSources[d])
            {
                const double l = src.path;
                L -= ((r0 / l) * full (l) * src.weight * cab.backWallReflection * gd) * rear * M (src.seen) * delay (l);
            }
            if (room)
            {
                const Cx Rd = rear * gd * (cab.openBackFullBelowStep ? ap : 0.5);
                L -= r0 * Rd * Cx (roomImageSum (ctx, ctx.rearImages[d], K, f));
                rearRoomPower += norm (Rd);
            }
        }
    }

    // 11. Horn.
    if (cab.hasHorn)
    {
        const Cx Hh = std::pow (10.0, cab.hornLevelDb / 20.0) * hp2 (f, cab.hornCrossoverHz, cab.hornFilterQ) * lp2 (f, cab.hornLowpassHz, 0.707)
                      * sectionResponse (ctx.hornSections, f, fs);
        if (cab.hornAtMicGiven)
        {
            // The level holds at the section's own microphone, relative to the first driver there.
            const auto& v = ctx.hornToReference;
            const double ref = abs (seenResponse (seeSource (cab, ctx.referenceMic, v[0], v[1], v[2]), mb)) / ctx.hornReferenceDistance;
            for (const auto& src : ctx.hornSources)
            {
                const double l = src.seen.distance;
                L += (src.weight * (abs (M (src.seen)) / l) / ref * ctx.referenceSum * r0) * Hh * delay (l);
            }
        }
        else
        {
            for (const auto& src : ctx.hornSources)
            {
                const double l = src.seen.distance;
                L += src.weight * Hh * M (src.seen) * (r0 / l) * delay (l);
            }
        }
    }

    // 12. Baffle-edge diffraction.
    {
        const double sdiff = std::pow (10.0, cab.diffractionTotalDb / 20.0);
        const Cx edge = (sdiff / 4.0) * Wc * Ew * Hc * lp2 (f, cab.diffractionLowpassHz, 0.707);
        for (const auto& src : ctx.edgeSources)
            L -= edge * M (src.seen) * delay (src.path);
    }

    // 13. Noise tails, scaled by the level reached so far.
    const double Lm = abs (L);
    if (cab.topTailGain > 0)
        L += (cab.topTailGain * Lm) * Cx (ctx.topTail[k]) * hp2 (f, cab.topTailHighpassHz, 0.707);
    if (cab.boxTailGain > 0)
        L += Cx (ctx.boxTail[k]) * (Lm * ctx.boxTailWeight * abs (hp2 (f, cab.boxTailHighpassHz, 0.707) * lp2 (f, cab.boxTailLowpassHz, 0.707)));

    // 14. Diffuse room tail.
    if (room)
    {
        const double R1 = K < 0.05 ? K * K / 2.0 : 1.0 - besselJ1 (2.0 * K) / K;
        const double eta = K < 0.05 ? 1.0 : std::sqrt (2.0 * R1) / K;
        double power = 0.0;
        const double axes[6][3] = { { 3, 0, 0 }, { -3, 0, 0 }, { 0, 3, 0 }, { 0, -3, 0 }, { 0, 0, 3 }, { 0, 0, -3 } };
        for (const auto& a : axes)
            power += norm (seenResponse (seeSource (cab, ctx.mic, a[0], a[1], a[2]), mb));
        const double mdiff = std::sqrt (power / 6.0);
        const double beta = std::clamp (std::log2 (f / 500.0) / 3.0, 0.0, 1.0);
        const double qtot = cab.openBack ? std::sqrt (norm (Qsum) + rearRoomPower) : abs (Qsum);
        L += (mdiff * qtot * eta) * (beta * Cx (ctx.roomTailHigh[k]) + (1.0 - beta) * Cx (ctx.roomTailLow[k]));
    }

    // 15. The microphone's own filters.
    Cx Hm = hp2 (f, cab.micHighpassHz, cab.micHighpassQ);
    Hm *= cab.micTopCornerHz > 0 ? lp1 (f, cab.micTopCornerHz) : lp2 (f, cab.micLowpassHz, 0.707);
    Hm *= sectionResponse (ctx.micSections, f, fs);
    const Cx out = L * Hm;
    ctx.spectrum[k] = out.std();
    return ctx.spectrum[k];
}
}
