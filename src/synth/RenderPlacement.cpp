/*
 * Turns one microphone placement into the distances, levels and lags a render reads.
 * preparePlacement first sets the shared scalars in the context (microphone frame, first arrival,
 * direct sum, centre distance), then runs three helpers for the room, the cone grids and the
 * remaining point sources, which read those scalars and so must come after them. The cone points,
 * images, edges and transform size must already be in the context. Lags are in seconds after the
 * first arrival, and each delay table is prepared only once its lags are complete.
 */
#include "synth/RenderContext.h"

#include "synth/RenderGeometry.h"

#include <algorithm>
#include <cmath>

// The placement part of a render context: everything that depends on where the
// microphone stands, rebuilt for every render in the buffers the context has.
namespace vantor::synth
{
namespace
{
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
            // Cosine between the way the image faces and the direction to the microphone, negative
            // when it faces away. With dz = -1, facing 1 and a distance of 2 it is 0.5, and the
            // sine below is 0.87.
            const double u = -dz * img.facing / s.seen.distance;
            s.facingCosine = u;
            // Rounding can put u * u just above 1; without the max the root would be NaN.
            s.across = std::sqrt (std::max (0.0, 1.0 - u * u));
            // Only the floor's loss goes in here, 1 for no bounce. The walls' loss varies with
            // frequency, so imageSum applies it from the order.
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
    // Without a room the tails are emptied, so that a reused context keeps none from an earlier
    // box.
    if (cab.roomWidthM <= 0)
    {
        ctx.roomTailLow.clear();
        ctx.roomTailHigh.clear();
        return;
    }
    // Offsets from the microphone itself, 3 m along each axis, so its position is not subtracted.
    const double axes[6][3] = { { 3, 0, 0 }, { -3, 0, 0 }, { 0, 3, 0 }, { 0, -3, 0 }, { 0, 0, 3 }, { 0, 0, -3 } };
    for (std::size_t a = 0; a < 6; ++a)
        ctx.diffuseAxes[a] = seeSource (cab, ctx.mic, axes[a][0], axes[a][1], axes[a][2]);
    RoomStats room;
    const double rw = cab.roomWidthM, rl = cab.roomLengthM, rh = cab.roomHeightM;
    const double fs = cab.sampleRate;
    room.volume = rw * rl * rh;
    room.surface = 2.0 * (rl * rh + rw * rh + rw * rl);
    // A room of 5 x 4 x 2.5 m gives the times sound takes over 1.25 m and 10 m.
    room.t1 = 0.5 * std::min ({ rw, rl, rh }) / soundSpeed;
    room.t2 = 2.0 * std::max ({ rw, rl, rh }) / soundSpeed;
    room.sourceDistance = ctx.centreDistance;
    room.tailLevel = cab.roomTail;
    room.sampleRate = fs;
    room.size = ctx.size;
    // 500 ms at 48 kHz makes 24000 samples, up to the cap. The test below turns a negative or NaN
    // length into 0 before the cast to an unsigned type, which would be undefined for it.
    const double counted = std::min (std::round (cab.lengthMs * fs / 1000.0), double (maxRenderLength));
    const std::size_t count = counted > 0 ? static_cast<std::size_t> (counted) : 0;
    XorShift32 random { roomNoiseSeed (ctx.mic, cab) };
    room.noise.resize (count);
    for (auto& v : room.noise)
        v = random.next();
    // Both tails are made from the same noise, so they differ only through the absorption.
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
                // Ordered by driver, then floor image, then point, so one image's points lie side
                // by side. With 2 images and, say, 100 points per cone, point 5 of driver 1's
                // second image is at (1 * 2 + 1) * 100 + 5 = 305. The image count restarts for
                // each point and must stay below field.images.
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
    // max_element on an empty range returns its end, which must not be dereferenced.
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
    // The delay is an index into the table shared by all these sources, so s.path must be final
    // before this call: a later change would not reach the lag.
    auto add = [&] (std::vector<PointSource>& list, PointSource s) {
        s.delay = delays.lag.size();
        delays.lag.push_back (s.path / soundSpeed - ctx.firstArrival);
        list.push_back (s);
    };

    // Shadow of the box over the rear wave: the open-back share of a path of l metres.
    const double ab = ctx.baffleRadius;
    // Held to 5 mm or more, as the next line divides by it.
    const double dm = std::max (0.005, ctx.micDistance);
    // Near 2/pi of the baffle radius close up, falling towards 0 far away, where the box casts no
    // shadow. A radius of 0.3 at 5 mm gives about 0.186.
    const double sigma = (ab - dm * std::atan (ab / dm)) * 2.0 / pi;
    // With sigma 0.186 and a depth of 0.3, a path of 0.3 passes 1 - 0.0558 / 0.09 = 0.38; one of
    // 0.5 would fall below zero and is held at 0.2.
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
            // Leaves only this floor image's call; the loop over drivers goes on.
            if (! cab.openBack)
                return;
            PointSource rear = source (xd, y, -depth, a);
            rear.level = (r0 / rear.path) * rear.weight * gd;
            rear.pass = pass (rear.path);
            add (ctx.rearSources[d], rear);
            if (cab.backWallM > 0)
            {
                // Mirror image of the rear source in the wall: a depth of 0.3 with the wall 0.5
                // behind it puts the image at z = -1.3.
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
            // Replaces the straight distance, so the lag follows the port's own path.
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
                // Port area over cone area, times the chamber's drivers; 10000 turns cm² into m².
                // For 200 cm² and a radius of 0.1 the ratio is 0.02 / 0.0314, about 0.64.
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
        // From the first driver's centre across the baffle to the edge, then on to the microphone:
        // 0.15 and 0.4 make 0.55.
        s.path = std::hypot (edge[0] - x0, edge[1] - y0) + s.seen.distance;
        s.level = 1.0;
        s.delay = delays.lag.size();
        delays.lag.push_back (s.path / soundSpeed - ctx.firstArrival);
        ctx.edgeSources[e] = s;
    }
    prepareDelays (delays, binStepOf (cab, ctx.size), highestBin (ctx.size));
}
}

// Everything that depends on where the microphone stands.
void preparePlacement (RenderContext& ctx, const Cab& cab)
{
    // Held by pointer, so the cab must outlive the context's use of it.
    ctx.cab = &cab;
    const double r = cab.effectiveRadiusM;
    const double x0 = cab.driverXy.front().x;
    const double y0 = cab.driverXy.front().y;
    const double coneDepth = cab.coneDepthFraction * r;
    ctx.micDistance = heldDistance (cab);
    ctx.mic = micFrameOf (cab);
    // A negative firstArrivalS asks for the time to be measured from the nearest cone point, which
    // needs the microphone frame set just above.
    ctx.firstArrival = cab.firstArrivalS >= 0 ? cab.firstArrivalS : nearestPath (cab, ctx.mic, ctx.conePoints) / soundSpeed;

    ctx.directSum = 0.0;
    for (const auto& p : ctx.conePoints.front())
        ctx.directSum += p.weight / distanceTo (ctx.mic, p.x, p.y, p.z);
    const double reach = coneDepth + ctx.micDistance;
    // How much longer the path from the cone's rim is than the one along the axis: a reach of 0.12
    // and a radius of 0.05 give 0.13 - 0.12 = 0.01.
    ctx.rimExtra = std::sqrt (reach * reach + r * r) - reach;
    ctx.centreDistance = distanceTo (ctx.mic, x0, y0, -coneDepth);

    prepareRoom (ctx, cab);
    prepareConeField (ctx, cab);
    preparePointSources (ctx, cab);
    ctx.spectrum.resize (ctx.size);
}
}
