#include "synth/RenderContext.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vantor::synth
{
namespace
{

// An integer that enters a hash is taken modulo 2^32.
std::uint32_t hashWord (double v)
{
    return static_cast<std::uint32_t> (static_cast<std::uint64_t> (static_cast<std::int64_t> (std::round (v))));
}

double length3 (double x, double y, double z) { return std::sqrt (x * x + y * y + z * z); }

// The microphone never sits on a source: below 1 mm the distance is held at 1 mm.
double heldDistance (const Cab& cab) { return cab.micDistanceM < 0.001 ? 0.001 : cab.micDistanceM; }

MicFrame micFrameOf (const Cab& cab)
{
    const double x0 = cab.driverXy.front().x;
    const double y0 = cab.driverXy.front().y;
    const double r = cab.effectiveRadiusM;
    MicFrame m;
    m.x = x0 + r * cab.micX;
    m.y = y0 + r * cab.micY;
    m.z = heldDistance (cab);
    // The microphone tilts towards the axis of the first driver; on that axis, towards -x.
    const double off = std::hypot (cab.micX, cab.micY);
    double dx = -1.0, dy = 0.0;
    if (off > 1e-6)
    {
        dx = -cab.micX / off;
        dy = -cab.micY / off;
    }
    const double a = cab.micAngleDeg * pi / 180.0;
    m.ax = std::sin (a) * dx;
    m.ay = std::sin (a) * dy;
    m.az = -std::cos (a);
    return m;
}

// 7 coneRings of 16 points with equal-area weights; odd coneRings turned by half a step.
std::vector<ConePoint> coneGrid (const Cab& cab, double xd, double yd)
{
    const double r = cab.effectiveRadiusM;
    std::vector<ConePoint> points;
    points.reserve (pointsPerCone);
    for (int i = 0; i < coneRings; ++i)
    {
        const double rho = (2.0 * i + 1.0) / 14.0;
        const double outer = (i + 1) / 7.0;
        const double inner = i / 7.0;
        const double weight = (outer * outer - inner * inner) / 16.0;
        for (int j = 0; j < conePointsPerRing; ++j)
        {
            const double phi = (j + 0.5 * (i % 2)) * 2.0 * pi / 16.0;
            ConePoint p;
            p.x = xd + rho * r * std::cos (phi);
            p.y = yd + rho * r * std::sin (phi);
            p.z = -cab.coneDepthFraction * r * (1.0 - rho);
            p.weight = weight;
            p.rho = rho;
            p.phi = phi;
            points.push_back (p);
        }
    }
    return points;
}

double distanceTo (const MicFrame& m, double x, double y, double z) { return length3 (x - m.x, y - m.y, z - m.z); }

// The source itself with weight 1 and, with a reflecting floor, its mirror image.
template <typename Fn>
void forFloorImages (const Cab& cab, double floorY, double y, Fn&& fn)
{
    fn (y, 1.0);
    if (cab.floorReflection > 0)
        fn (2.0 * floorY - y, cab.floorReflection);
}

double floorPlane (const Cab& cab) { return -cab.baffleHeightM / 2.0 - cab.floorGapM; }

// Path of the port's sound to the microphone: in the volume-velocity form a rear
// port's sound first travels round the box.
double portPath (const Cab& cab, double rp)
{
    if (cab.coneFixedMassFraction > 0 && cab.portRear)
        return rp + 0.5 * cab.baffleWidthM + cab.baffleDepthM;
    return rp;
}

std::array<std::array<double, 2>, 4> edgePoints (const Cab& cab)
{
    const double x0 = cab.driverXy.front().x;
    const double y0 = cab.driverXy.front().y;
    const double w = cab.baffleWidthM;
    const double h = cab.baffleHeightM;
    return { { { -w / 2, y0 }, { w / 2, y0 }, { x0, -h / 2 }, { x0, h / 2 } } };
}

PointSource pointSource (const Cab& cab, const MicFrame& mic, double x, double y, double z, double weight)
{
    PointSource s;
    s.seen = seeSource (cab, mic, x - mic.x, y - mic.y, z - mic.z);
    s.path = s.seen.distance;
    s.weight = weight;
    return s;
}

std::vector<std::complex<double>> coilFilter (const Cab& cab, std::size_t n)
{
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
        magnitude[k] = std::pow (1.0 + ratio * ratio, -0.25);
    }
    for (std::size_t i = 0; i < n; ++i)
        c[i] = { std::log (std::max (1e-9, magnitude[i <= half ? i : n - i])), 0.0 };
    fftInPlaceDouble (c, true);
    for (std::size_t i = 1; i < half; ++i)
        c[i] *= 2.0;
    for (std::size_t i = half + 1; i < n; ++i)
        c[i] = 0.0;
    fftInPlaceDouble (c, false);
    for (auto& v : c)
        v = std::exp (v);
    return c;
}

std::vector<Biquad> peakSections (const std::vector<PeakBand>& peaks, double fs)
{
    std::vector<Biquad> sections;
    sections.reserve (peaks.size());
    for (const auto& p : peaks)
        sections.push_back (cookbookBiquad ("peak", p.hz, p.q, p.db, fs));
    return sections;
}

void prepareConeField (RenderContext& ctx)
{
    const Cab& cab = *ctx.cab;
    ConeField& field = ctx.cone;
    field.images = static_cast<std::size_t> (ctx.floorImages);
    field.perDriver = pointsPerCone * field.images;
    const std::size_t count = field.perDriver * ctx.conePoints.size();
    for (auto* v : { &field.amplitude, &field.alpha, &field.beta, &field.tilt, &field.topLoss, &field.lag })
        v->resize (count);
    const double topGain = topTiltGain (cab);
    for (std::size_t d = 0; d < ctx.conePoints.size(); ++d)
        for (std::size_t p = 0; p < ctx.conePoints[d].size(); ++p)
        {
            const ConePoint& point = ctx.conePoints[d][p];
            std::size_t image = 0;
            forFloorImages (cab, ctx.floorY, point.y, [&] (double y, double a) {
                const std::size_t i = (d * field.images + image++) * pointsPerCone + p;
                const SeenSource seen = seeSource (cab, ctx.mic, point.x - ctx.mic.x, y - ctx.mic.y, point.z - ctx.mic.z);
                field.amplitude[i] = point.weight * a / seen.distance;
                field.alpha[i] = seen.alpha;
                field.beta[i] = seen.beta;
                field.tilt[i] = seen.tilt;
                field.topLoss[i] = std::exp (seen.tilt * topGain);
                field.lag[i] = seen.distance / soundSpeed - ctx.firstArrival;
            });
        }

    // Bins 1..N/2 split as k = (coarse·block + middle)·block + fine, block about
    // the cube root of N/2, so the three tables together hold about 3·(N/2)^(1/3)
    // phasors per point.
    const std::size_t bins = ctx.size / 2;
    int bits = 0;
    while ((std::size_t { 1 } << bits) < bins)
        ++bits;
    field.block = std::size_t { 1 } << ((bits + 2) / 3);
    const std::size_t coarseCount = bins / (field.block * field.block) + 1;
    const double binStep = 2.0 * pi * cab.sampleRate / static_cast<double> (ctx.size);
    auto fillTable = [&] (std::vector<double>& re, std::vector<double>& im, std::size_t rows, std::size_t step) {
        re.resize (rows * count);
        im.resize (rows * count);
        for (std::size_t j = 0; j < rows; ++j)
        {
            const double w = binStep * static_cast<double> (j * step);
            for (std::size_t i = 0; i < count; ++i)
            {
                const Cx phasor = expj (-w * field.lag[i]);
                re[j * count + i] = phasor.re;
                im[j * count + i] = phasor.im;
            }
        }
    };
    fillTable (field.fineRe, field.fineIm, field.block, 1);
    fillTable (field.middleRe, field.middleIm, field.block, field.block);
    fillTable (field.coarseRe, field.coarseIm, coarseCount, field.block * field.block);
}
}

std::uint32_t jitterHash (std::uint32_t s)
{
    std::uint32_t h = s ^ (s >> 16);
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

std::uint32_t fnv1aWords (const std::uint32_t* words, std::size_t count)
{
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < count; ++i)
        h = (h ^ words[i]) * 16777619u;
    return h;
}

std::uint32_t noiseTailSeed (const Cab& cab)
{
    const std::uint32_t words[] = {
        hashWord (cab.baffleWidthM * 1000.0 + 1000000.0),
        hashWord (cab.baffleHeightM * 1000.0 + 1000000.0),
        hashWord (cab.baffleDepthM * 1000.0 + 1000000.0),
        hashWord (static_cast<double> (cab.driverXy.size()) * 1000.0 + 1000000.0),
    };
    return fnv1aWords (words, 4);
}

MicBin micBin (const Cab& cab, double f)
{
    MicBin m;
    m.figure8 = cab.figure8;
    m.q = Cx (0.0, -1.0 / f);
    if (cab.proximityCornerHz > 0)
    {
        const Cx jn (0.0, f / cab.proximityCornerHz);
        m.q = m.q * (jn / (Cx (1.0) + jn));
    }
    if (! cab.figure8)
    {
        const double octaves = std::clamp (std::log2 (f / 1000.0) / std::log2 (cab.micOffAxisHz / 1000.0), 0.0, 1.0);
        // 10^(t·(-0.25·dB)·octaves/20) = exp(t·kf)
        m.kf = (-0.25 * cab.micOffAxisDb) * octaves / 20.0 * std::log (10.0);
        m.top = octaves == 1.0;
    }
    return m;
}

double topTiltGain (const Cab& cab) { return (-0.25 * cab.micOffAxisDb) * 1.0 / 20.0 * std::log (10.0); }

SeenSource seeSource (const Cab& cab, const MicFrame& frame, double dx, double dy, double dz)
{
    SeenSource s;
    const double e = length3 (dx, dy, dz);
    const double c = std::clamp ((dx * frame.ax + dy * frame.ay + dz * frame.az) / e, -1.0, 1.0);
    const double theta = std::acos (c) * 180.0 / pi;
    // Proximity: 0.55·strength/(j·(e + 0.02)·2πf/343); the 1/(j·f) lives in MicBin.
    const double proximity = 0.55 * cab.proximityStrength * soundSpeed / ((e + 0.02) * 2.0 * pi);
    s.distance = e;
    if (cab.figure8)
    {
        s.alpha = c;
        s.beta = c * proximity;
        return s;
    }
    s.alpha = 0.5 + 0.5 * c;
    s.beta = 0.5 * c * proximity;
    if (theta <= 60.0)
        s.tilt = 2.5 * theta / 60.0;
    else if (theta <= 90.0)
        s.tilt = 2.5 + 1.5 * (theta - 60.0) / 30.0;
    else
        s.tilt = 4.0 + 2.0 * (theta - 90.0) / 90.0;
    return s;
}

double firstDirectArrival (const Cab& cab)
{
    if (cab.firstArrivalS >= 0)
        return cab.firstArrivalS;
    if (cab.driverXy.empty())
        return 0.0;
    const MicFrame mic = micFrameOf (cab);
    const double r = cab.effectiveRadiusM;
    double nearest = std::numeric_limits<double>::infinity();
    auto consider = [&] (double path) { nearest = std::min (nearest, path); };
    for (const auto& d : cab.driverXy)
    {
        for (const auto& p : coneGrid (cab, d.x, d.y))
            consider (distanceTo (mic, p.x, p.y, p.z));
        if (cab.capTopGain > 0)
            consider (distanceTo (mic, d.x, d.y, -cab.coneDepthFraction * r));
        if (cab.openBack)
            consider (distanceTo (mic, d.x, d.y, -cab.baffleDepthM));
    }
    if (cab.ported)
        consider (portPath (cab, distanceTo (mic, cab.portX, cab.portY, 0.0)));
    if (cab.hasHorn)
        consider (distanceTo (mic, cab.hornX, cab.hornY, -cab.hornExtraDepthM));
    const double x0 = cab.driverXy.front().x;
    const double y0 = cab.driverXy.front().y;
    for (const auto& e : edgePoints (cab))
        consider (std::hypot (e[0] - x0, e[1] - y0) + distanceTo (mic, e[0], e[1], 0.0));
    return nearest / soundSpeed;
}

std::vector<ImageSource> roomImages (double x, double y, double z, double facing, const RoomWalls& walls)
{
    struct Axis
    {
        double position;
        int offLo, offHi;
    };
    auto axis = [] (double a, double lo, double hi) {
        const double span = 2.0 * (hi - lo);
        return std::array<Axis, 5> { { { a, 0, 0 }, { 2.0 * lo - a, 1, 0 }, { 2.0 * hi - a, 0, 1 }, { a + span, 1, 1 }, { a - span, 1, 1 } } };
    };
    const auto ax = axis (x, walls.xLo, walls.xHi);
    const auto ay = axis (y, walls.yLo, walls.yHi);
    const auto az = axis (z, walls.zLo, walls.zHi);
    std::vector<ImageSource> images;
    images.reserve (23);
    for (const auto& px : ax)
        for (const auto& py : ay)
            for (const auto& pz : az)
            {
                const int tx = px.offLo + px.offHi;
                const int fl = py.offLo;
                const int ce = py.offHi;
                const int tz = pz.offLo + pz.offHi;
                const int total = tx + fl + ce + tz;
                if (total < 1 || total > 2)
                    continue;
                if (fl == 1 && total == 1)
                    continue; // the plain floor image is part of the direct sum
                ImageSource s;
                s.x = px.position;
                s.y = py.position;
                s.z = pz.position;
                s.facing = (tz % 2 != 0) ? -facing : facing;
                s.order = tx + ce + tz;
                s.floorCount = fl;
                images.push_back (s);
            }
    return images;
}

std::vector<std::complex<double>> roomTailSpectrum (double absorption, const RoomStats& room)
{
    const double a = std::clamp (absorption, 0.01, 0.99);
    const double t60 = 0.161 * room.volume / (room.surface * a); // Sabine
    const double g = std::exp (-6.9 * (room.t1 + room.t2) / t60);
    std::vector<std::complex<double>> buffer (room.size);
    const std::size_t kept = std::min (room.size, room.noise.size());
    double energy = 0.0;
    for (std::size_t i = 0; i < room.noise.size(); ++i)
    {
        const double t = static_cast<double> (i) / room.sampleRate;
        const double e = std::exp (-6.91 * t / t60) * std::clamp ((t - room.t1) / (room.t2 - room.t1), 0.0, 1.0) * room.noise[i];
        if (i < kept)
            buffer[i] = e;
        energy += e * e;
    }
    const double r = room.sourceDistance;
    const double gain = energy > 0 ? std::sqrt (room.tailLevel * 8.0 * pi * r * r / (room.surface * a / (1.0 - a)) * g / energy) : 0.0;
    for (auto& v : buffer)
        v *= gain;
    fftInPlaceDouble (buffer, false);
    return buffer;
}

std::vector<std::complex<double>> noiseTailSpectrum (double timeConstantMs, const Cab& cab, std::size_t size, std::uint32_t variant)
{
    XorShift32 random { noiseTailSeed (cab) ^ variant };
    std::vector<std::complex<double>> x (size);
    double energy = 0.0;
    for (std::size_t i = 0; i < size; ++i)
    {
        const double u = random.next();
        const double t = static_cast<double> (i) * 1000.0 / cab.sampleRate;
        // Silent for the first millisecond, fading in over 5 ms.
        const double v = std::exp (-t / timeConstantMs) * u * std::clamp ((t - 1.0) / 5.0, 0.0, 1.0);
        x[i] = v;
        energy += v * v;
    }
    if (energy != 0.0)
    {
        const double scale = std::sqrt (energy);
        for (auto& v : x)
            v /= scale;
    }
    fftInPlaceDouble (x, false);
    return x;
}

RenderContext makeRenderContext (const Cab& cab, std::size_t size)
{
    RenderContext ctx;
    ctx.cab = &cab;
    ctx.size = size;
    const double r = cab.effectiveRadiusM;
    const double w = cab.baffleWidthM;
    const double h = cab.baffleHeightM;
    const double depth = cab.baffleDepthM;
    const double fs = cab.sampleRate;
    const double x0 = cab.driverXy.front().x;
    const double y0 = cab.driverXy.front().y;
    const double coneDepth = cab.coneDepthFraction * r;
    ctx.micDistance = heldDistance (cab);
    ctx.firstDriver = { x0, y0 };

    ctx.mic = micFrameOf (cab);

    for (const auto& d : cab.driverXy)
        ctx.conePoints.push_back (coneGrid (cab, d.x, d.y));
    for (int i = 0; i < coneRings; ++i)
    {
        ctx.ringRho[i] = ctx.conePoints.front()[i * conePointsPerRing].rho;
        ctx.ringLevel[i] = 0.0;
        for (int j = 0; j < conePointsPerRing; ++j)
            ctx.ringLevel[i] += ctx.conePoints.front()[i * conePointsPerRing + j].weight;
    }
    ctx.weightSum = 0.0;
    for (const auto& p : ctx.conePoints.front())
        ctx.weightSum += p.weight;

    if (cab.coneDecoupleFloor > 0)
    {
        for (std::size_t d = 0; d < ctx.conePoints.size(); ++d)
        {
            std::vector<double> delays (pointsPerCone);
            for (std::size_t p = 0; p < pointsPerCone; ++p)
            {
                const std::uint32_t seed = 1u + static_cast<std::uint32_t> (d) * 0x1EEFu + static_cast<std::uint32_t> (p) * 0x19919u;
                delays[p] = static_cast<double> (jitterHash (seed)) * (1.0 / 4294967296.0) * cab.coneFloorJitterMs / 1000.0;
            }
            ctx.jitter.push_back (std::move (delays));
        }
    }

    for (std::size_t d = 0; d < ctx.conePoints.size(); ++d)
    {
        std::vector<std::vector<double>> shapes;
        if (d < cab.driverModes.size())
            for (const auto& mode : cab.driverModes[d])
            {
                std::vector<double> shape (pointsPerCone);
                for (std::size_t p = 0; p < pointsPerCone; ++p)
                {
                    const auto& pt = ctx.conePoints[d][p];
                    const double radial = std::cos (mode.radialOrder * pi * pt.rho + mode.radialPhase);
                    const double angular = mode.angularOrder != 0 ? std::cos (mode.angularOrder * pt.phi + mode.angularPhase) + mode.asymmetry : 1.0;
                    shape[p] = radial * angular;
                }
                shapes.push_back (std::move (shape));
            }
        ctx.modeShapes.push_back (std::move (shapes));
    }

    ctx.firstArrival = firstDirectArrival (cab);
    ctx.coilSpectrum = coilFilter (cab, size);

    ctx.directSum = 0.0;
    for (const auto& p : ctx.conePoints.front())
        ctx.directSum += p.weight / distanceTo (ctx.mic, p.x, p.y, p.z);

    // The placement that the cabinet's own section gives: the horn level given at
    // the microphone holds there.
    MicFrame& ref = ctx.referenceMic;
    ref.x = x0 + r * cab.sectionOffset;
    ref.y = y0;
    ref.z = cab.sectionDistanceM;
    const double b = cab.sectionTiltDeg * pi / 180.0;
    const double sg = cab.sectionOffset < -1e-6 ? 1.0 : -1.0;
    ref.ax = sg * std::sin (b);
    ref.ay = 0.0;
    ref.az = -std::cos (b);
    ctx.referenceSum = 0.0;
    for (const auto& p : ctx.conePoints.front())
        ctx.referenceSum += p.weight / distanceTo (ref, p.x, p.y, p.z);
    ctx.hornToReference = { cab.hornX - ref.x, cab.hornY - y0, -cab.hornExtraDepthM - ref.z };
    ctx.hornReferenceDistance = length3 (ctx.hornToReference[0], ctx.hornToReference[1], ctx.hornToReference[2]);

    const double reach = coneDepth + ctx.micDistance;
    ctx.rimExtra = std::sqrt (reach * reach + r * r) - reach;

    ctx.bodySections = peakSections (cab.bodyEq, fs);
    ctx.micSections = peakSections (cab.micPresenceEq, fs);
    ctx.hornSections = peakSections (cab.hornResponseEq, fs);

    ctx.baffleStepDb = cab.baffleStepDepthDb;
    ctx.baffleStepHz = 115.0 / w;
    ctx.baffleRadius = std::sqrt (w * h / pi);

    ctx.floorY = floorPlane (cab);
    ctx.floorImages = cab.floorReflection > 0 ? 2 : 1;
    ctx.edges = edgePoints (cab);

    ctx.centreDistance = distanceTo (ctx.mic, x0, y0, -coneDepth);

    ctx.frontImages.resize (cab.driverXy.size());
    ctx.rearImages.resize (cab.driverXy.size());
    if (cab.roomWidthM > 0)
    {
        RoomWalls walls;
        walls.xLo = cab.roomSideM - cab.roomWidthM / 2.0;
        walls.xHi = cab.roomSideM + cab.roomWidthM / 2.0;
        walls.yLo = ctx.floorY;
        walls.yHi = ctx.floorY + cab.roomHeightM;
        walls.zLo = -depth - cab.roomBackM;
        walls.zHi = -depth - cab.roomBackM + cab.roomLengthM;
        for (std::size_t d = 0; d < cab.driverXy.size(); ++d)
        {
            ctx.frontImages[d] = roomImages (cab.driverXy[d].x, cab.driverXy[d].y, 0.0, 1.0, walls);
            ctx.rearImages[d] = roomImages (cab.driverXy[d].x, cab.driverXy[d].y, -depth, -1.0, walls);
        }

        RoomStats room;
        const double rw = cab.roomWidthM, rl = cab.roomLengthM, rh = cab.roomHeightM;
        room.volume = rw * rl * rh;
        room.surface = 2.0 * (rl * rh + rw * rh + rw * rl);
        room.t1 = 0.5 * std::min ({ rw, rl, rh }) / soundSpeed;
        room.t2 = 2.0 * std::max ({ rw, rl, rh }) / soundSpeed;
        room.sourceDistance = ctx.centreDistance;
        room.tailLevel = cab.roomTail;
        room.sampleRate = fs;
        room.size = size;
        const double counted = std::min (std::round (cab.lengthMs * fs / 1000.0), double (maxRenderLength));
        const std::size_t count = counted > 0 ? static_cast<std::size_t> (counted) : 0;

        // Seeded by the microphone's quarter-metre cell and the room's size, so the
        // same setting always hears the same room.
        auto cell = [] (double v) { return hashWord (std::round (4.0 * v) * 1000.0 + 1000000.0); };
        auto metres = [] (double v) { return hashWord (v * 1000.0 + 1000000.0); };
        const std::uint32_t words[] = { cell (ctx.mic.x), cell (ctx.mic.y), cell (ctx.mic.z), metres (rw), metres (rl), metres (rh) };
        XorShift32 random { fnv1aWords (words, 6) };
        room.noise.resize (count);
        for (auto& v : room.noise)
            v = random.next();

        ctx.roomTailLow = roomTailSpectrum (cab.roomAbsorption, room);
        ctx.roomTailHigh = roomTailSpectrum (cab.roomAbsorptionHigh, room);
    }

    if (cab.topTailGain > 0)
        ctx.topTail = noiseTailSpectrum (cab.topTailDecayMs, cab, size, 0u);
    if (cab.boxTailGain > 0)
        ctx.boxTail = noiseTailSpectrum (cab.boxTailDecayMs, cab, size, 0x9E3779B9u);

    if (cab.openBack && cab.halfBack)
        ctx.boxTailWeight = cab.boxTailOpenGain * (1.0 - cab.halfBackClosedFraction) + cab.boxTailGain * cab.halfBackClosedFraction;
    else if (cab.openBack)
        ctx.boxTailWeight = cab.boxTailOpenGain;
    else
        ctx.boxTailWeight = cab.boxTailGain;

    // Point sources other than the cone grids, each with its floor image.
    ctx.capSources.resize (cab.driverXy.size());
    ctx.rearSources.resize (cab.driverXy.size());
    ctx.wallSources.resize (cab.driverXy.size());
    for (std::size_t d = 0; d < cab.driverXy.size(); ++d)
    {
        const double xd = cab.driverXy[d].x;
        const double yd = cab.driverXy[d].y;
        forFloorImages (cab, ctx.floorY, yd, [&] (double y, double a) {
            ctx.capSources[d].push_back (pointSource (cab, ctx.mic, xd, y, -coneDepth, a));
            ctx.rearSources[d].push_back (pointSource (cab, ctx.mic, xd, y, -depth, a));
            if (cab.backWallM > 0)
                ctx.wallSources[d].push_back (pointSource (cab, ctx.mic, xd, y, -depth - 2.0 * cab.backWallM, a));
        });
    }
    forFloorImages (cab, ctx.floorY, cab.portY, [&] (double y, double a) {
        PointSource s = pointSource (cab, ctx.mic, cab.portX, y, 0.0, a);
        s.path = portPath (cab, s.seen.distance);
        ctx.portSources.push_back (s);
    });
    forFloorImages (cab, ctx.floorY, cab.hornY, [&] (double y, double a) {
        ctx.hornSources.push_back (pointSource (cab, ctx.mic, cab.hornX, y, -cab.hornExtraDepthM, a));
    });
    for (std::size_t e = 0; e < 4; ++e)
    {
        const auto& edge = ctx.edges[e];
        PointSource s = pointSource (cab, ctx.mic, edge[0], edge[1], 0.0, 1.0);
        s.path = std::hypot (edge[0] - x0, edge[1] - y0) + s.seen.distance;
        ctx.edgeSources[e] = s;
    }

    prepareConeField (ctx);
    ctx.spectrum.assign (size, { 0.0, 0.0 });
    return ctx;
}
}
