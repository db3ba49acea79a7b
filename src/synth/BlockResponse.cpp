// The per-bin model, a block of bins at a time: the cone sums of every driver through
// the kernels, then the point sources, the room, the noise tails and the microphone's
// filters, lane by lane. Every factor that depends only on the frequency and the box
// comes from the context's bin chain.
#include "synth/BinChain.h"
#include "synth/BinResponse.h"
#include "synth/ConeKernel.h"
#include "synth/FastExp.h"
#include "synth/Lanes.h"
#include "synth/RoomImages.h"
#include "synth/TargetClones.h"

#include <algorithm>
#include <cmath>

#pragma GCC diagnostic ignored "-Wpsabi" // see Lanes.h

namespace vantor::synth
{
namespace
{
// Lane l of block b stands for bin b·lanes + l, and the chain's arrays are indexed with that same
// sum.
constexpr std::size_t lanes = blockBins;

// One complex value per bin of a block.
struct ComplexLanes
{
    alignas (64) double re[lanes] = {};
    alignas (64) double im[lanes] = {};

    Cx at (std::size_t l) const { return { re[l], im[l] }; }
    void set (std::size_t l, Cx v) { re[l] = v.re, im[l] = v.im; }
    void add (std::size_t l, Cx v) { re[l] += v.re, im[l] += v.im; }
};

// The block's bins as every source reads them.
struct Bins
{
    std::size_t k0 = 0;
    double f[lanes] {};
    const BinChain* chain = nullptr;
    OffAxis loss = OffAxis::none; // the same for every lane: partial when they differ

    Cx factor (const BinFactor& v, std::size_t l) const { return { v.re[k0 + l], v.im[k0 + l] }; }
    double value (const std::vector<double>& v, std::size_t l) const { return v[k0 + l]; }
    MicBin mic (std::size_t l, bool figure8) const
    {
        MicBin m;
        m.q = { chain->qRe[k0 + l], chain->qIm[k0 + l] };
        m.kf = chain->kf[k0 + l];
        m.figure8 = figure8;
        // Taken from the lane's own class, not from the block-wide loss, so in a mixed block the
        // bins keep their individual treatment.
        m.top = chain->offAxis[k0 + l] == OffAxis::full;
        return m;
    }
};

// Bin k lies at k·sampleRate/size: at 48000 Hz and size 32768, bin 1024 is 1500 Hz. The off-axis
// classes are read for a full block without a bounds check, so the chain's arrays must reach to
// the end of the last block evaluated.
Bins binsOf (const RenderContext& ctx, std::size_t block)
{
    Bins bins;
    bins.k0 = block * lanes;
    bins.chain = ctx.chain.get();
    const double fs = ctx.cab->sampleRate;
    for (std::size_t l = 0; l < lanes; ++l)
        bins.f[l] = static_cast<double> (bins.k0 + l) * fs / static_cast<double> (ctx.size);
    const auto* offAxis = bins.chain->offAxis.data() + bins.k0;
    const bool same = std::all_of (offAxis, offAxis + lanes, [offAxis] (OffAxis a) { return a == offAxis[0]; });
    bins.loss = same ? offAxis[0] : OffAxis::partial;
    return bins;
}

// The microphone's response to a source (alpha + beta·q)·e^(tilt·kf), and the source's
// delay, at the block's bins.
LOFTWRIGHT_CLONES
void arrival (const RenderContext& ctx, const PointSource& src, const Bins& bins, ComplexLanes& mic, ComplexLanes& delay)
{
    const BinChain& c = *bins.chain;
    // tilt·kf is real, so this exponential scales the magnitude without turning the phase, and one
    // evaluation serves both the real and the imaginary part.
    const LaneVector loss = fastExp (src.seen.tilt * loadLanes (c.kf.data() + bins.k0));
    storeLanes (mic.re, (src.seen.alpha + src.seen.beta * loadLanes (c.qRe.data() + bins.k0)) * loss);
    storeLanes (mic.im, (src.seen.beta * loadLanes (c.qIm.data() + bins.k0)) * loss);
    blockDelays (ctx.sourceDelays, src.delay, bins.k0, delay.re, delay.im);
}

// Σ level·factor·M·delay over the sources, with a real weight per lane and source.
template <typename Weight>
void addSources (const RenderContext& ctx, const std::vector<PointSource>& sources, const Bins& bins, const BinFactor& factor,
                 double sign, Weight&& weight, ComplexLanes& sum)
{
    // The weight is a callable of source and lane, so it may vary with both; sign lets a caller
    // subtract the sources instead. Results add to what sum already holds.
    for (const auto& src : sources)
    {
        ComplexLanes m, d;
        arrival (ctx, src, bins, m, d);
        for (std::size_t l = 0; l < lanes; ++l)
            sum.add (l, (sign * src.level * weight (src, l)) * bins.factor (factor, l) * m.at (l) * d.at (l));
    }
}

// For sources whose strength has no further frequency dependence: a weight of 1 leaves level and
// factor in charge.
void addSources (const RenderContext& ctx, const std::vector<PointSource>& sources, const Bins& bins, const BinFactor& factor,
                 double sign, ComplexLanes& sum)
{
    addSources (ctx, sources, bins, factor, sign, [] (const PointSource&, std::size_t) { return 1.0; }, sum);
}

// 7. Every driver's cone (and cap) through the box's chain, and its room images.
struct DriverSums
{
    // Pressure at the microphone, direct sound and images together. The centre distance is not
    // applied yet; blockSpectrum does that once for the whole sum.
    ComplexLanes L;
    ComplexLanes Qsum; // the room's source strength, summed over the drivers
};

// For one driver after another, the point sums become a cone velocity sum, which takes the drive
// factor, gains the cap's share and then passes through driver gain and box chain into out.L. With
// a room, the ring sums from the same kernel call also feed the images and Qsum.
void addDrivers (const RenderContext& ctx, const Bins& bins, DriverSums& out)
{
    const Cab& cab = *ctx.cab;
    const BinChain& c = *bins.chain;
    const bool room = cab.roomWidthM > 0;
    const std::size_t stride = c.qRe.size();
    const ConeField& field = ctx.cone;
    const std::size_t k0 = bins.k0;

    alignas (64) double gRe[pointsPerCone * lanes], gIm[pointsPerCone * lanes];
    alignas (64) double lateRe[pointsPerCone * lanes], lateIm[pointsPerCone * lanes];
    alignas (64) double ringRe[coneRings * lanes], ringIm[coneRings * lanes];
    for (std::size_t d = 0; d < ctx.conePoints.size(); ++d)
    {
        // A driver without an entry in driverGains plays at unit gain.
        const double gd = d < cab.driverGains.size() ? cab.driverGains[d] : 1.0;
        // A driver owns perDriver consecutive entries of the cone field. The step arrays hold one
        // value per lane for an entry, so their offset is base·lanes.
        const std::size_t base = d * field.perDriver;
        const kernels::ConeTerms terms {
            field.alpha.data() + base, field.beta.data() + base, field.tilt.data() + base, field.fullLoss.data() + base,
            field.delays.lag.data() + base, field.delays.stepRe.data() + base * lanes, field.delays.stepIm.data() + base * lanes,
            field.images, field.delays.binStep * static_cast<double> (k0), field.delays.libraryAnchors, bins.loss, field.maxTilt,
            c.qRe.data() + k0, c.qIm.data() + k0, c.kf.data() + k0,
        };
        kernels::conePointSums (terms, gRe, gIm);

        // Drivers beyond the jitter list have no late part: their delays are not computed and the
        // kernel gets null pointers for them.
        const bool late = d < ctx.jitter.size();
        if (late)
            for (std::size_t p = 0; p < pointsPerCone; ++p)
                blockDelays (ctx.jitterDelays, d * pointsPerCone + p, k0, lateRe + p * lanes, lateIm + p * lanes);
        // Ring outputs are requested only with a room, because the image sum below is their sole
        // reader; without one the ring buffers stay uninitialised.
        const kernels::ConeVelocity velocity {
            gRe, gIm, &ctx.modeRings, d, bins.f, c.lambda.data() + k0, stride,
            late ? lateRe : nullptr, late ? lateIm : nullptr, late ? c.lateLevel.data() + k0 : nullptr,
            room ? ringRe : nullptr, room ? ringIm : nullptr,
        };
        ComplexLanes V;
        kernels::coneVelocitySum (velocity, V.re, V.im);

        ComplexLanes Y;
        for (std::size_t l = 0; l < lanes; ++l)
            Y.set (l, bins.factor (c.drive, l) * V.at (l));
        // The cap joins after the cone's drive factor, since it brings its own, but before gain
        // and chain, which then act on cone and cap alike.
        if (cab.capTopGain > 0)
            addSources (ctx, ctx.capSources[d], bins, c.cap, 1.0, Y);
        for (std::size_t l = 0; l < lanes; ++l)
            out.L.add (l, Y.at (l) * gd * bins.factor (c.chain, l));

        // For the images the driver shrinks to a single source strength per bin, built from its
        // rings. The cap was added to Y and does not enter here.
        if (room)
        {
            const auto& points = ctx.conePoints[d];
            for (std::size_t l = 0; l < lanes; ++l)
            {
                const double kw = 2.0 * pi * bins.f[l] / soundSpeed;
                Cx Yr;
                for (std::size_t r = 0; r < static_cast<std::size_t> (coneRings); ++r)
                {
                    // The ring's first point supplies weight and depth for the whole ring, so this
                    // relies on both being equal around it. The phase term then lines the rings up
                    // by their depth z.
                    const ConePoint& p = points[r * conePointsPerRing];
                    Yr += Cx (ringRe[r * lanes + l], ringIm[r * lanes + l]) * p.weight * expj (kw * p.z);
                }
                const Cx Qd = bins.factor (c.drive, l) * Yr * gd * bins.factor (c.chain, l);
                const RoomBin roomBin { bins.value (c.wallReflection, l), bins.value (c.backLobe, l), bins.value (c.pistonSize, l),
                                        2.0 * pi * bins.f[l] };
                out.L.add (l, Qd * imageSum (ctx, ctx.frontSeen[d], roomBin, bins.mic (l, cab.figure8)));
                // Front strengths add as complex values, so drivers can reinforce or cancel. The
                // centre distance is left out, as the diffuse tail wants the bare strength.
                out.Qsum.add (l, Qd);
            }
        }
    }
}

// 10. The rear wave of an open or half-open back, partly shadowed by the box.
void addRearWave (const RenderContext& ctx, const Bins& bins, ComplexLanes& L, double* rearRoomPower)
{
    const Cab& cab = *ctx.cab;
    const BinChain& c = *bins.chain;
    const double r0 = ctx.centreDistance;
    // Rises from 0.5 to 1 as stepShare goes from 0 to 1.
    auto share = [&] (std::size_t l) { return 0.5 + 0.5 * bins.value (c.stepShare, l); };
    auto full = [&] (const PointSource& src, std::size_t l) {
        const double P = src.pass;
        // The part P passes whole and the shadowed rest counts by stepShare. With P = 0.4 and
        // stepShare = 0.5 the bracket is 0.6·0.5 + 0.4 = 0.7, and share 0.75 makes it 0.525.
        return ((1.0 - P) * bins.value (c.stepShare, l) + P) * share (l);
    };
    // Without openBackFullBelowStep the rear sources get a weight that is the same at every
    // frequency, half their pass. The wall sources use the full weight either way.
    auto rearShare = [&] (const PointSource& src, std::size_t l) { return cab.openBackFullBelowStep ? full (src, l) : 0.5 * src.pass; };
    for (std::size_t d = 0; d < ctx.conePoints.size(); ++d)
    {
        // The sign of -1 gives the rear wave the opposite polarity to the front.
        addSources (ctx, ctx.rearSources[d], bins, c.rear, -1.0, rearShare, L);
        addSources (ctx, ctx.wallSources[d], bins, c.rear, -1.0, full, L);
        if (cab.roomWidthM > 0)
        {
            const double gd = d < cab.driverGains.size() ? cab.driverGains[d] : 1.0;
            for (std::size_t l = 0; l < lanes; ++l)
            {
                const Cx Rd = bins.factor (c.rear, l) * gd * (cab.openBackFullBelowStep ? share (l) : 0.5);
                const RoomBin roomBin { bins.value (c.wallReflection, l), bins.value (c.backLobe, l), bins.value (c.pistonSize, l),
                                        2.0 * pi * bins.f[l] };
                // L was already scaled by the centre distance when this runs, so the image term
                // has to bring r0 itself. Rd without r0 goes into the power below.
                L.add (l, -(r0 * Rd * imageSum (ctx, ctx.rearSeen[d], roomBin, bins.mic (l, cab.figure8))));
                // Rear strengths add as power, not as complex values, so the drivers' phases play
                // no part in the rear share of the diffuse tail.
                rearRoomPower[l] += norm (Rd);
            }
        }
    }
}

// 11. The horn; given at the microphone, its level holds at the section's own
// microphone, relative to the first driver there, and only magnitudes of the
// microphone's responses enter.
void addHorn (const RenderContext& ctx, const Bins& bins, ComplexLanes& L)
{
    const Cab& cab = *ctx.cab;
    const BinChain& c = *bins.chain;
    // Without a level given at the microphone, the horn is an ordinary source list and keeps the
    // complex microphone response.
    if (! cab.hornAtMicGiven)
    {
        addSources (ctx, ctx.hornSources, bins, c.horn, 1.0, L);
        return;
    }
    for (const auto& src : ctx.hornSources)
    {
        ComplexLanes m, d;
        arrival (ctx, src, bins, m, d);
        const double l = src.seen.distance;
        for (std::size_t i = 0; i < lanes; ++i)
        {
            // The reference is response over distance at the section's own placement. Where a
            // source matches it in both, the ratio is 1 and weight, referenceSum, centreDistance
            // and the horn factor set the level; at twice the distance with an equal response it
            // is 0.5. The phase still comes from the factor and the delay.
            const double ref = abs (seenResponse (ctx.referenceHorn, bins.mic (i, cab.figure8))) / ctx.hornReferenceDistance;
            L.add (i, (src.weight * (abs (m.at (i)) / l) / ref * ctx.referenceSum * ctx.centreDistance) * bins.factor (c.horn, i) * d.at (i));
        }
    }
}

// The spectrum of one block.
ComplexLanes blockSpectrum (const RenderContext& ctx, std::size_t block)
{
    const Cab& cab = *ctx.cab;
    const Bins bins = binsOf (ctx, block);
    const BinChain& c = *bins.chain;

    DriverSums drivers;
    addDrivers (ctx, bins, drivers);
    // A reference, so later stages add onto the drivers' own sum while drivers.Qsum stays
    // untouched for the diffuse tail.
    ComplexLanes& L = drivers.L;

    // 8. Referred to the distance of the first driver's centre; later sources carry r0 themselves.
    for (std::size_t l = 0; l < lanes; ++l)
        L.set (l, L.at (l) * ctx.centreDistance);

    if (cab.ported)
        addSources (ctx, ctx.portSources, bins, c.port, 1.0, L);
    // Filled by the rear wave and read again in the diffuse tail, in both cases only for an open
    // back.
    double rearRoomPower[lanes] = {};
    if (cab.openBack)
        addRearWave (ctx, bins, L, rearRoomPower);
    if (cab.hasHorn)
        addHorn (ctx, bins, L);
    for (const auto& src : ctx.edgeSources)
    {
        ComplexLanes m, d;
        arrival (ctx, src, bins, m, d);
        // Neither level nor weight of the source is applied, so the strength rests on c.edge; the
        // minus sign inverts the edge waves.
        for (std::size_t l = 0; l < lanes; ++l)
            L.add (l, -(bins.factor (c.edge, l) * m.at (l) * d.at (l)));
    }

    // 13. Noise tails, scaled by the level reached so far.
    if (cab.topTailGain > 0 || cab.boxTailGain > 0)
        for (std::size_t l = 0; l < lanes; ++l)
        {
            // Measured before either tail is added, so the top tail does not raise the box tail.
            const double Lm = abs (L.at (l));
            if (cab.topTailGain > 0)
                L.add (l, Lm * bins.factor (c.topTail, l));
            if (cab.boxTailGain > 0)
                L.add (l, Lm * bins.factor (c.boxTail, l));
        }

    // 14. Diffuse room tail.
    if (cab.roomWidthM > 0)
        for (std::size_t l = 0; l < lanes; ++l)
        {
            const std::size_t k = bins.k0 + l;
            // The tail spectra are indexed with k, so lanes at or past ctx.size have to leave
            // first.
            if (k >= ctx.size)
                continue;
            const MicBin mb = bins.mic (l, cab.figure8);
            double power = 0.0;
            for (const auto& axis : ctx.diffuseAxes)
                power += norm (seenResponse (axis, mb));
            // Root mean square of the responses over the diffuse axes. The divisor counts on six
            // of them and must follow if that list changes.
            const double mdiff = std::sqrt (power / 6.0);
            const Cx Qsum = drivers.Qsum.at (l);
            // The front's coherent sum and the rear's power combine as powers: |Qsum| = 3 and a
            // rear power of 16 give 5.
            const double qtot = cab.openBack ? std::sqrt (norm (Qsum) + rearRoomPower[l]) : abs (Qsum);
            const double beta = bins.value (c.diffuseMix, l);
            const double eta = bins.value (c.diffuseEta, l);
            // beta crossfades the two tails: 1 takes the high one alone, 0 the low one.
            L.add (l, (mdiff * qtot * eta) * (beta * Cx (ctx.roomTailHigh[k]) + (1.0 - beta) * Cx (ctx.roomTailLow[k])));
        }

    // 15. The microphone's own filters.
    for (std::size_t l = 0; l < lanes; ++l)
        L.set (l, L.at (l) * bins.factor (c.mic, l));
    return L;
}
}

void blockResponse (RenderContext& ctx, std::size_t block)
{
    const ComplexLanes out = blockSpectrum (ctx, block);
    const std::size_t k0 = block * lanes;
    for (std::size_t l = 0; l < lanes; ++l)
    {
        const std::size_t k = k0 + l;
        // The first block holds bin 0 and the last may run past N/2. Those lanes are computed
        // along with the rest and dropped here.
        if (k >= 1 && k <= ctx.size / 2)
            ctx.spectrum[k] = out.at (l).std();
    }
}

// Computes the whole block and keeps one lane, so a single bin costs as much as a block. k is not
// checked against the range.
std::complex<double> binResponse (RenderContext& ctx, std::size_t k)
{
    const ComplexLanes out = blockSpectrum (ctx, k / lanes);
    ctx.spectrum[k] = out.at (k % lanes).std();
    return ctx.spectrum[k];
}
}
