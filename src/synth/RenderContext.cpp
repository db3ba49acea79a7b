#include "synth/RenderContext.h"

#include "synth/BinChain.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vantor::synth
{
namespace
{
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
void coneGrid (const Cab& cab, double xd, double yd, std::vector<ConePoint>& points)
{
    const double r = cab.effectiveRadiusM;
    points.clear();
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

// The shortest path from any direct source to the microphone: cone points, cap, open
// back, port, horn mouth and baffle edges.
double nearestPath (const Cab& cab, const MicFrame& mic, const std::vector<std::vector<ConePoint>>& cones)
{
    const double r = cab.effectiveRadiusM;
    double nearest = std::numeric_limits<double>::infinity();
    auto consider = [&] (double path) { nearest = std::min (nearest, path); };
    for (std::size_t d = 0; d < cab.driverXy.size(); ++d)
    {
        for (const auto& p : cones[d])
            consider (distanceTo (mic, p.x, p.y, p.z));
        if (cab.capTopGain > 0)
            consider (distanceTo (mic, cab.driverXy[d].x, cab.driverXy[d].y, -cab.coneDepthFraction * r));
        if (cab.openBack)
            consider (distanceTo (mic, cab.driverXy[d].x, cab.driverXy[d].y, -cab.baffleDepthM));
    }
    if (cab.ported)
        consider (portPath (cab, distanceTo (mic, cab.portX, cab.portY, 0.0)));
    if (cab.hasHorn)
        consider (distanceTo (mic, cab.hornX, cab.hornY, -cab.hornExtraDepthM));
    const double x0 = cab.driverXy.front().x;
    const double y0 = cab.driverXy.front().y;
    for (const auto& e : edgePoints (cab))
        consider (std::hypot (e[0] - x0, e[1] - y0) + distanceTo (mic, e[0], e[1], 0.0));
    return nearest;
}

void peakSections (const std::vector<PeakBand>& peaks, double fs, std::vector<Biquad>& sections)
{
    sections.clear();
    for (const auto& p : peaks)
        sections.push_back (cookbookBiquad ("peak", p.hz, p.q, p.db, fs));
}

double binStepOf (const Cab& cab, std::size_t size) { return 2.0 * pi * cab.sampleRate / static_cast<double> (size); }

// The highest bin a block of the transform reaches.
std::size_t highestBin (std::size_t size) { return blockCount (size) * blockBins; }

// Everything that depends on the cabinet and the transform size only.
void prepareBox (RenderContext& ctx, const Cab& cab, std::size_t size, unsigned long single)
{
    ctx.box = boxOf (cab);
    ctx.size = size;
    ctx.chain.reset();
    const double r = cab.effectiveRadiusM;
    const double w = cab.baffleWidthM;
    const double h = cab.baffleHeightM;
    const double depth = cab.baffleDepthM;
    const double fs = cab.sampleRate;
    const double x0 = cab.driverXy.front().x;
    const double y0 = cab.driverXy.front().y;
    const std::size_t drivers = cab.driverXy.size();
    ctx.firstDriver = { x0, y0 };

    ctx.conePoints.resize (drivers);
    for (std::size_t d = 0; d < drivers; ++d)
        coneGrid (cab, cab.driverXy[d].x, cab.driverXy[d].y, ctx.conePoints[d]);
    for (int i = 0; i < coneRings; ++i)
    {
        const auto ring = static_cast<std::size_t> (i);
        ctx.ringRho[ring] = ctx.conePoints.front()[ring * conePointsPerRing].rho;
        ctx.ringLevel[ring] = 0.0;
        for (int j = 0; j < conePointsPerRing; ++j)
            ctx.ringLevel[ring] += ctx.conePoints.front()[ring * conePointsPerRing + static_cast<std::size_t> (j)].weight;
    }
    ctx.weightSum = 0.0;
    for (const auto& p : ctx.conePoints.front())
        ctx.weightSum += p.weight;

    ctx.jitter.resize (cab.coneDecoupleFloor > 0 ? drivers : 0);
    ctx.jitterDelays.lag.clear();
    for (std::size_t d = 0; d < ctx.jitter.size(); ++d)
    {
        ctx.jitter[d].resize (pointsPerCone);
        for (std::size_t p = 0; p < pointsPerCone; ++p)
        {
            const std::uint32_t seed = 1u + static_cast<std::uint32_t> (d) * 0x1EEFu + static_cast<std::uint32_t> (p) * 0x19919u;
            ctx.jitter[d][p] = static_cast<double> (jitterHash (seed)) * (1.0 / 4294967296.0) * cab.coneFloorJitterMs / 1000.0;
            ctx.jitterDelays.lag.push_back (ctx.jitter[d][p]);
        }
    }
    prepareDelays (ctx.jitterDelays, binStepOf (cab, size), highestBin (size));

    ctx.modeShapes.resize (drivers);
    for (std::size_t d = 0; d < drivers; ++d)
    {
        auto& shapes = ctx.modeShapes[d];
        shapes.resize (d < cab.driverModes.size() ? cab.driverModes[d].size() : 0);
        for (std::size_t i = 0; i < shapes.size(); ++i)
        {
            const auto& mode = cab.driverModes[d][i];
            shapes[i].resize (pointsPerCone);
            for (std::size_t p = 0; p < pointsPerCone; ++p)
            {
                const auto& pt = ctx.conePoints[d][p];
                const double radial = std::cos (mode.radialOrder * pi * pt.rho + mode.radialPhase);
                const double angular = mode.angularOrder != 0 ? std::cos (mode.angularOrder * pt.phi + mode.angularPhase) + mode.asymmetry : 1.0;
                shapes[i][p] = radial * angular;
            }
        }
    }
    prepareModeRings (ctx.modeRings, cab.driverModes, ctx.conePoints, ctx.modeShapes);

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
    ctx.referenceHorn = seeSource (cab, ref, ctx.hornToReference[0], ctx.hornToReference[1], ctx.hornToReference[2]);

    peakSections (cab.bodyEq, fs, ctx.bodySections);
    peakSections (cab.micPresenceEq, fs, ctx.micSections);
    peakSections (cab.hornResponseEq, fs, ctx.hornSections);

    ctx.baffleStepDb = cab.baffleStepDepthDb;
    ctx.baffleStepHz = 115.0 / w;
    ctx.baffleRadius = std::sqrt (w * h / pi);

    ctx.floorY = floorPlane (cab);
    ctx.floorImages = cab.floorReflection > 0 ? 2 : 1;
    ctx.edges = edgePoints (cab);

    ctx.frontImages.assign (drivers, {});
    ctx.rearImages.assign (drivers, {});
    if (cab.roomWidthM > 0)
    {
        RoomWalls walls;
        walls.xLo = cab.roomSideM - cab.roomWidthM / 2.0;
        walls.xHi = cab.roomSideM + cab.roomWidthM / 2.0;
        walls.yLo = ctx.floorY;
        walls.yHi = ctx.floorY + cab.roomHeightM;
        walls.zLo = -depth - cab.roomBackM;
        walls.zHi = -depth - cab.roomBackM + cab.roomLengthM;
        for (std::size_t d = 0; d < drivers; ++d)
        {
            ctx.frontImages[d] = roomImages (cab.driverXy[d].x, cab.driverXy[d].y, 0.0, 1.0, walls);
            ctx.rearImages[d] = roomImages (cab.driverXy[d].x, cab.driverXy[d].y, -depth, -1.0, walls);
        }
    }

    ctx.topTail.clear();
    ctx.boxTail.clear();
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

    ctx.cab = &cab;
    ctx.chain = sharedBinChain (ctx, single);
    ctx.coilSpectrum.assign (ctx.chain->coil.begin(), ctx.chain->coil.end());
}

// The room's tails and its images as the microphone sees them.
void prepareRoom (RenderContext& ctx, const Cab& cab)
{
    const std::size_t drivers = cab.driverXy.size();
    ctx.frontSeen.resize (drivers);
    ctx.rearSeen.resize (drivers);
    auto see = [&] (const std::vector<ImageSource>& images, std::vector<SeenImage>& seen) {
        seen.clear();
        for (const auto& img : images)
        {
            SeenImage s;
            const double dz = img.z - ctx.mic.z;
            s.seen = seeSource (cab, ctx.mic, img.x - ctx.mic.x, img.y - ctx.mic.y, dz);
            const double u = -dz * img.facing / s.seen.distance;
            s.facingCosine = u;
            s.across = std::sqrt (std::max (0.0, 1.0 - u * u));
            s.level = std::pow (cab.floorReflection, img.floorCount);
            s.order = img.order;
            seen.push_back (s);
        }
    };
    for (std::size_t d = 0; d < drivers; ++d)
    {
        see (ctx.frontImages[d], ctx.frontSeen[d]);
        see (ctx.rearImages[d], ctx.rearSeen[d]);
    }
    if (cab.roomWidthM <= 0)
    {
        ctx.roomTailLow.clear();
        ctx.roomTailHigh.clear();
        return;
    }
    const double axes[6][3] = { { 3, 0, 0 }, { -3, 0, 0 }, { 0, 3, 0 }, { 0, -3, 0 }, { 0, 0, 3 }, { 0, 0, -3 } };
    for (std::size_t a = 0; a < 6; ++a)
        ctx.diffuseAxes[a] = seeSource (cab, ctx.mic, axes[a][0], axes[a][1], axes[a][2]);
    RoomStats room;
    const double rw = cab.roomWidthM, rl = cab.roomLengthM, rh = cab.roomHeightM;
    const double fs = cab.sampleRate;
    room.volume = rw * rl * rh;
    room.surface = 2.0 * (rl * rh + rw * rh + rw * rl);
    room.t1 = 0.5 * std::min ({ rw, rl, rh }) / soundSpeed;
    room.t2 = 2.0 * std::max ({ rw, rl, rh }) / soundSpeed;
    room.sourceDistance = ctx.centreDistance;
    room.tailLevel = cab.roomTail;
    room.sampleRate = fs;
    room.size = ctx.size;
    const double counted = std::min (std::round (cab.lengthMs * fs / 1000.0), double (maxRenderLength));
    const std::size_t count = counted > 0 ? static_cast<std::size_t> (counted) : 0;
    XorShift32 random { roomNoiseSeed (ctx.mic, cab) };
    room.noise.resize (count);
    for (auto& v : room.noise)
        v = random.next();
    ctx.roomTailLow = roomTailSpectrum (cab.roomAbsorption, room);
    ctx.roomTailHigh = roomTailSpectrum (cab.roomAbsorptionHigh, room);
}

// The cone grids as the microphone sees them: per point and floor image, its terms and delay.
void prepareConeField (RenderContext& ctx, const Cab& cab)
{
    ConeField& field = ctx.cone;
    field.images = static_cast<std::size_t> (ctx.floorImages);
    field.perDriver = pointsPerCone * field.images;
    const std::size_t count = field.perDriver * ctx.conePoints.size();
    for (auto* v : { &field.alpha, &field.beta, &field.tilt, &field.fullLoss, &field.delays.lag })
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
                const double amplitude = point.weight * a / seen.distance;
                field.alpha[i] = seen.alpha * amplitude;
                field.beta[i] = seen.beta * amplitude;
                field.tilt[i] = seen.tilt;
                field.fullLoss[i] = std::exp (seen.tilt * topGain);
                field.delays.lag[i] = seen.distance / soundSpeed - ctx.firstArrival;
            });
        }
    field.maxTilt = field.tilt.empty() ? 0.0 : *std::max_element (field.tilt.begin(), field.tilt.end());
    prepareDelays (field.delays, binStepOf (cab, ctx.size), highestBin (ctx.size));
}

// Point sources other than the cone grids, each with its floor image, and the real
// factor each class of source gives it.
void preparePointSources (RenderContext& ctx, const Cab& cab)
{
    const std::size_t drivers = cab.driverXy.size();
    const double r = cab.effectiveRadiusM;
    const double coneDepth = cab.coneDepthFraction * r;
    const double depth = cab.baffleDepthM;
    const double r0 = ctx.centreDistance;
    DelayTable& delays = ctx.sourceDelays;
    delays.lag.clear();
    auto source = [&] (double x, double y, double z, double weight) {
        PointSource s;
        s.seen = seeSource (cab, ctx.mic, x - ctx.mic.x, y - ctx.mic.y, z - ctx.mic.z);
        s.path = s.seen.distance;
        s.weight = weight;
        return s;
    };
    auto add = [&] (std::vector<PointSource>& list, PointSource s) {
        s.delay = delays.lag.size();
        delays.lag.push_back (s.path / soundSpeed - ctx.firstArrival);
        list.push_back (s);
    };

    // Shadow of the box over the rear wave: the open-back share of a path of l metres.
    const double ab = ctx.baffleRadius;
    const double dm = std::max (0.005, ctx.micDistance);
    const double sigma = (ab - dm * std::atan (ab / dm)) * 2.0 / pi;
    auto pass = [&] (double l) { return std::clamp (1.0 - sigma * l / (depth * depth), 0.2, 1.0); };

    for (auto* lists : { &ctx.capSources, &ctx.rearSources, &ctx.wallSources })
    {
        lists->resize (drivers);
        for (auto& list : *lists)
            list.clear();
    }
    for (std::size_t d = 0; d < drivers; ++d)
    {
        const double xd = cab.driverXy[d].x;
        const double yd = cab.driverXy[d].y;
        const double gd = d < cab.driverGains.size() ? cab.driverGains[d] : 1.0;
        forFloorImages (cab, ctx.floorY, yd, [&] (double y, double a) {
            if (cab.capTopGain > 0)
            {
                PointSource s = source (xd, y, -coneDepth, a);
                s.level = s.weight / s.seen.distance;
                add (ctx.capSources[d], s);
            }
            if (! cab.openBack)
                return;
            PointSource rear = source (xd, y, -depth, a);
            rear.level = (r0 / rear.path) * rear.weight * gd;
            rear.pass = pass (rear.path);
            add (ctx.rearSources[d], rear);
            if (cab.backWallM > 0)
            {
                PointSource wall = source (xd, y, -depth - 2.0 * cab.backWallM, a);
                wall.level = (r0 / wall.path) * wall.weight * cab.backWallReflection * gd;
                wall.pass = pass (wall.path);
                add (ctx.wallSources[d], wall);
            }
        });
    }

    ctx.portSources.clear();
    if (cab.ported)
        forFloorImages (cab, ctx.floorY, cab.portY, [&] (double y, double a) {
            PointSource s = source (cab.portX, y, 0.0, a);
            s.path = portPath (cab, s.seen.distance);
            if (cab.coneFixedMassFraction > 0)
            {
                // The volume-velocity form: the cone's own level spread over the port's path.
                const double gr = cab.portRear ? 0.35 : 1.0;
                const double scale = ctx.directSum * r0 * gr * cab.chamberDrivers * cab.chamberCount * pi * r * r / (2.0 * pi * s.path * ctx.rimExtra);
                s.level = scale * s.weight;
            }
            else
            {
                const double scale = cab.chamberDrivers * cab.portAreaCm2 / (10000.0 * pi * r * r);
                s.level = scale * s.weight * (r0 / s.seen.distance);
            }
            add (ctx.portSources, s);
        });

    ctx.hornSources.clear();
    if (cab.hasHorn)
        forFloorImages (cab, ctx.floorY, cab.hornY, [&] (double y, double a) {
            PointSource s = source (cab.hornX, y, -cab.hornExtraDepthM, a);
            s.level = s.weight * (r0 / s.seen.distance);
            add (ctx.hornSources, s);
        });

    const double x0 = cab.driverXy.front().x;
    const double y0 = cab.driverXy.front().y;
    for (std::size_t e = 0; e < 4; ++e)
    {
        const auto& edge = ctx.edges[e];
        PointSource s = source (edge[0], edge[1], 0.0, 1.0);
        s.path = std::hypot (edge[0] - x0, edge[1] - y0) + s.seen.distance;
        s.level = 1.0;
        s.delay = delays.lag.size();
        delays.lag.push_back (s.path / soundSpeed - ctx.firstArrival);
        ctx.edgeSources[e] = s;
    }
    prepareDelays (delays, binStepOf (cab, ctx.size), highestBin (ctx.size));
}

// Everything that depends on where the microphone stands.
void preparePlacement (RenderContext& ctx, const Cab& cab)
{
    ctx.cab = &cab;
    const double r = cab.effectiveRadiusM;
    const double x0 = cab.driverXy.front().x;
    const double y0 = cab.driverXy.front().y;
    const double coneDepth = cab.coneDepthFraction * r;
    ctx.micDistance = heldDistance (cab);
    ctx.mic = micFrameOf (cab);
    ctx.firstArrival = cab.firstArrivalS >= 0 ? cab.firstArrivalS : nearestPath (cab, ctx.mic, ctx.conePoints) / soundSpeed;

    ctx.directSum = 0.0;
    for (const auto& p : ctx.conePoints.front())
        ctx.directSum += p.weight / distanceTo (ctx.mic, p.x, p.y, p.z);
    const double reach = coneDepth + ctx.micDistance;
    ctx.rimExtra = std::sqrt (reach * reach + r * r) - reach;
    ctx.centreDistance = distanceTo (ctx.mic, x0, y0, -coneDepth);

    prepareRoom (ctx, cab);
    prepareConeField (ctx, cab);
    preparePointSources (ctx, cab);
    ctx.spectrum.resize (ctx.size);
}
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
    std::vector<std::vector<ConePoint>> cones (cab.driverXy.size());
    for (std::size_t d = 0; d < cones.size(); ++d)
        coneGrid (cab, cab.driverXy[d].x, cab.driverXy[d].y, cones[d]);
    return nearestPath (cab, micFrameOf (cab), cones) / soundSpeed;
}

void placeMicrophone (Cab& cab, double x, double y, double distance, double angle, double firstArrival)
{
    cab.micX = x;
    cab.micY = y;
    cab.micDistanceM = distance;
    cab.micAngleDeg = angle;
    cab.firstArrivalS = firstArrival;
}

Cab boxOf (const Cab& cab)
{
    Cab box = cab;
    placeMicrophone (box, 0.0, 0.0, 0.0, 0.0, -1.0);
    return box;
}

bool servesBox (RenderContext& context, const Cab& cab, std::size_t size)
{
    if (context.chain == nullptr || context.size != size)
        return false;
    // Compared in place, the held box lent the Cab's placement for the moment: no copy.
    Cab& box = context.box;
    placeMicrophone (box, cab.micX, cab.micY, cab.micDistanceM, cab.micAngleDeg, cab.firstArrivalS);
    const bool same = box == cab;
    placeMicrophone (box, 0.0, 0.0, 0.0, 0.0, -1.0);
    return same;
}

void prepareRenderContext (RenderContext& context, const Cab& cab, std::size_t size, unsigned long single)
{
    if (! servesBox (context, cab, size))
        prepareBox (context, cab, size, single);
    preparePlacement (context, cab);
}

RenderContext makeRenderContext (const Cab& cab, std::size_t size)
{
    RenderContext context;
    prepareRenderContext (context, cab, size, 0);
    return context;
}
}
