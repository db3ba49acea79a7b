/*
 * Fills the tables that the block model reads, and spares the costly ones when a kept context
 * still fits. prepareRenderContext asks servesBox, calls prepareBox only on a mismatch, then runs
 * preparePlacement in either case. The key to reuse is a Cab copy with its placement neutralised,
 * held in the context beside the size and the chain pointer. Within prepareBox the cone grids come
 * before the ring sums, mode shapes and reference sum that read them, and the shared chain is
 * asked for last, with the filled context as its argument.
 */
#include "synth/RenderContext.h"

#include "synth/BinChain.h"
#include "synth/RenderGeometry.h"

#include <algorithm>
#include <cmath>

// Preparing a render context: its box part when the box or size changed, then its
// placement part (RenderPlacement.cpp).
namespace vantor::synth
{
namespace
{
// One section per band, in the order listed. The vector is refilled in place, so an empty band
// list leaves no section from an earlier box.
void peakSections (const std::vector<PeakBand>& peaks, double fs, std::vector<Biquad>& sections)
{
    sections.clear();
    for (const auto& p : peaks)
        sections.push_back (cookbookBiquad ("peak", p.hz, p.q, p.db, fs));
}

// Everything that depends on the cabinet and the transform size only.
void prepareBox (RenderContext& ctx, const Cab& cab, std::size_t size, unsigned long single)
{
    ctx.box = boxOf (cab);
    ctx.size = size;
    // servesBox refuses a context without a chain, so a preparation that throws part way is not
    // taken for a finished one on the next call.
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
    // coneGrid stores its points ring by ring, so the first point of a ring gives the rho of all
    // of them. The summed weights are the ring's share of the cone area: 1/49 for the innermost,
    // 13/49 for the outermost.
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

    // Without a decoupling floor the outer vector is empty, the loop does not run and the delay
    // table gets no lags. Otherwise the lags are pushed driver by driver, which gives the [driver
    // · 112 + point] index.
    ctx.jitter.resize (cab.coneDecoupleFloor > 0 ? drivers : 0);
    ctx.jitterDelays.lag.clear();
    for (std::size_t d = 0; d < ctx.jitter.size(); ++d)
    {
        ctx.jitter[d].resize (pointsPerCone);
        for (std::size_t p = 0; p < pointsPerCone; ++p)
        {
            // The 1 keeps the first point of the first driver off seed 0, which jitterHash maps to
            // 0.
            const std::uint32_t seed = 1u + static_cast<std::uint32_t> (d) * 0x1EEFu + static_cast<std::uint32_t> (p) * 0x19919u;
            // The hash is scaled to [0, 1), then to seconds: a hash of 0x80000000 with 0.2 ms of
            // jitter gives 0.0001 s.
            ctx.jitter[d][p] = static_cast<double> (jitterHash (seed)) * (1.0 / 4294967296.0) * cab.coneFloorJitterMs / 1000.0;
            ctx.jitterDelays.lag.push_back (ctx.jitter[d][p]);
        }
    }
    prepareDelays (ctx.jitterDelays, binStepOf (cab, size), highestBin (size));

    ctx.modeShapes.resize (drivers);
    for (std::size_t d = 0; d < drivers; ++d)
    {
        auto& shapes = ctx.modeShapes[d];
        // A driver without an entry in driverModes gets no shapes, so the mode list may be shorter
        // than the driver list.
        shapes.resize (d < cab.driverModes.size() ? cab.driverModes[d].size() : 0);
        for (std::size_t i = 0; i < shapes.size(); ++i)
        {
            const auto& mode = cab.driverModes[d][i];
            shapes[i].resize (pointsPerCone);
            for (std::size_t p = 0; p < pointsPerCone; ++p)
            {
                const auto& pt = ctx.conePoints[d][p];
                const double radial = std::cos (mode.radialOrder * pi * pt.rho + mode.radialPhase);
                // With angular order 0 the factor is exactly 1, and the mode's angular phase and
                // asymmetry play no part.
                const double angular = mode.angularOrder != 0 ? std::cos (mode.angularOrder * pt.phi + mode.angularPhase) + mode.asymmetry : 1.0;
                shapes[i][p] = radial * angular;
            }
        }
    }
    prepareModeRings (ctx.modeRings, cab.driverModes, ctx.conePoints, ctx.modeShapes);

    // The placement that the cabinet's own section gives: the horn level given at
    // the microphone holds there.
    MicFrame& ref = ctx.referenceMic;
    // The offset counts in cone radii from the first driver's centre.
    ref.x = x0 + r * cab.sectionOffset;
    ref.y = y0;
    ref.z = cab.sectionDistanceM;
    const double b = cab.sectionTiltDeg * pi / 180.0;
    // The axis leans back towards the driver: an offset to -x turns it to +x, otherwise it turns
    // to -x. A 30 degree tilt at offset 0.5 gives ax = -0.5 and az = -0.866.
    const double sg = cab.sectionOffset < -1e-6 ? 1.0 : -1.0;
    ref.ax = sg * std::sin (b);
    ref.ay = 0.0;
    ref.az = -std::cos (b);
    ctx.referenceSum = 0.0;
    for (const auto& p : ctx.conePoints.front())
        ctx.referenceSum += p.weight / distanceTo (ref, p.x, p.y, p.z);
    // Runs from the microphone to the horn mouth, the direction that seeSource expects.
    ctx.hornToReference = { cab.hornX - ref.x, cab.hornY - y0, -cab.hornExtraDepthM - ref.z };
    ctx.hornReferenceDistance = length3 (ctx.hornToReference[0], ctx.hornToReference[1], ctx.hornToReference[2]);
    ctx.referenceHorn = seeSource (cab, ref, ctx.hornToReference[0], ctx.hornToReference[1], ctx.hornToReference[2]);

    peakSections (cab.bodyEq, fs, ctx.bodySections);
    peakSections (cab.micPresenceEq, fs, ctx.micSections);
    peakSections (cab.hornResponseEq, fs, ctx.hornSections);

    ctx.baffleStepDb = cab.baffleStepDepthDb;
    // Inversely proportional to the width: a baffle 0.5 m wide gives 230 Hz.
    ctx.baffleStepHz = 115.0 / w;
    // The radius of a disc with the same area as the baffle.
    ctx.baffleRadius = std::sqrt (w * h / pi);

    ctx.floorY = floorPlane (cab);
    ctx.floorImages = cab.floorReflection > 0 ? 2 : 1;
    ctx.edges = edgePoints (cab);

    // Emptied first, so a box without a room keeps no images from the box before it.
    ctx.frontImages.assign (drivers, {});
    ctx.rearImages.assign (drivers, {});
    if (cab.roomWidthM > 0)
    {
        // The room is placed around the box: roomSideM shifts its centre from x = 0, and the back
        // wall lies roomBackM behind the rear panel. Depth 0.3, back 0.5 and length 5 give z from
        // -0.8 to 4.2.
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
    // The variant changes the seed, so the two tails of one box draw different noise.
    if (cab.boxTailGain > 0)
        ctx.boxTail = noiseTailSpectrum (cab.boxTailDecayMs, cab, size, 0x9E3779B9u);
    // A half-open back blends the two gains by its closed share: open 0.8, closed 0.4 and a
    // fraction of 0.25 give 0.6 + 0.1 = 0.7.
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

// The one list of placement fields, shared by boxOf and servesBox. A new placement field must be
// added here too, or moving the microphone would count as a new box.
void placeMicrophone (Cab& cab, double x, double y, double distance, double angle, double firstArrival)
{
    cab.micX = x;
    cab.micY = y;
    cab.micDistanceM = distance;
    cab.micAngleDeg = angle;
    cab.firstArrivalS = firstArrival;
}
}

// The arrival becomes -1 rather than 0, because 0 counts as a time given by the Cab.
Cab boxOf (const Cab& cab)
{
    Cab box = cab;
    placeMicrophone (box, 0.0, 0.0, 0.0, 0.0, -1.0);
    return box;
}

// Takes the context non-const because it writes to the held box while comparing, so two threads
// must not ask about one context at once.
bool servesBox (RenderContext& context, const Cab& cab, std::size_t size)
{
    if (context.chain == nullptr || context.size != size)
        return false;
    // Compared in place, the held box lent the Cab's placement for the moment: no copy.
    Cab& box = context.box;
    placeMicrophone (box, cab.micX, cab.micY, cab.micDistanceM, cab.micAngleDeg, cab.firstArrivalS);
    const bool same = box == cab;
    // Puts the neutral placement back whatever the outcome, so the held box again equals what
    // boxOf would give.
    placeMicrophone (box, 0.0, 0.0, 0.0, 0.0, -1.0);
    return same;
}

void prepareRenderContext (RenderContext& context, const Cab& cab, std::size_t size, unsigned long single)
{
    if (! servesBox (context, cab, size))
        prepareBox (context, cab, size, single);
    preparePlacement (context, cab);
}

// A new context has no chain, so the box part is built here each time. The result keeps a pointer
// to `cab`, so a temporary must not be passed.
RenderContext makeRenderContext (const Cab& cab, std::size_t size)
{
    RenderContext context;
    prepareRenderContext (context, cab, size, 0);
    return context;
}
}
