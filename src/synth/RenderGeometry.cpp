/*
 * Places the sources and the microphone in one coordinate system and works out how the microphone
 * hears a direction. The baffle is centred on the origin in the plane z = 0, with the listener at
 * +z and the box behind it. The microphone's response is split in two: seeSource does the costly
 * angle work once per source, micBin does the frequency terms once per bin, and seenResponse joins
 * them. firstDirectArrival chains micFrameOf, coneGrid and nearestPath to find time zero.
 */
#include "synth/RenderGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vantor::synth
{
double length3 (double x, double y, double z) { return std::sqrt (x * x + y * y + z * z); }

double heldDistance (const Cab& cab) { return cab.micDistanceM < 0.001 ? 0.001 : cab.micDistanceM; }

// micX and micY count in cone radii from the first driver's centre, while the distance is in
// metres. The Cab must have a driver, since the first one is read unchecked.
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
    // Stands in when the microphone is on the axis, where dividing by `off` would fail. Both cases
    // give a unit direction, so the resulting axis has length 1.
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

// Replaces the contents of `points`, ring by ring from the centre outwards; readers index it as
// ring · 16 + point. The literals 14, 7 and 16 are tied to coneRings and conePointsPerRing and
// must change with them.
void coneGrid (const Cab& cab, double xd, double yd, std::vector<ConePoint>& points)
{
    const double r = cab.effectiveRadiusM;
    points.clear();
    for (int i = 0; i < coneRings; ++i)
    {
        // The middle of the ring, from 1/14 to 13/14 of the radius.
        const double rho = (2.0 * i + 1.0) / 14.0;
        const double outer = (i + 1) / 7.0;
        const double inner = i / 7.0;
        // The ring's area share split over its 16 points, so the weights of a whole cone add up to
        // 1.
        const double weight = (outer * outer - inner * inner) / 16.0;
        for (int j = 0; j < conePointsPerRing; ++j)
        {
            const double phi = (j + 0.5 * (i % 2)) * 2.0 * pi / 16.0;
            ConePoint p;
            p.x = xd + rho * r * std::cos (phi);
            p.y = yd + rho * r * std::sin (phi);
            // Deepest at the centre and level with the baffle at the rim: fraction 0.5 and radius
            // 0.1 m put the first ring at -0.046 m.
            p.z = -cab.coneDepthFraction * r * (1.0 - rho);
            p.weight = weight;
            p.rho = rho;
            p.phi = phi;
            points.push_back (p);
        }
    }
}

double distanceTo (const MicFrame& m, double x, double y, double z) { return length3 (x - m.x, y - m.y, z - m.z); }

double floorPlane (const Cab& cab) { return -cab.baffleHeightM / 2.0 - cab.floorGapM; }

// The detour is half the width plus the depth, so a box 0.6 m wide and 0.3 m deep adds 0.6 m.
double portPath (const Cab& cab, double rp)
{
    if (cab.coneFixedMassFraction > 0 && cab.portRear)
        return rp + 0.5 * cab.baffleWidthM + cab.baffleDepthM;
    return rp;
}

// In the order left, right, bottom, top.
std::array<std::array<double, 2>, 4> edgePoints (const Cab& cab)
{
    const double x0 = cab.driverXy.front().x;
    const double y0 = cab.driverXy.front().y;
    const double w = cab.baffleWidthM;
    const double h = cab.baffleHeightM;
    return { { { -w / 2, y0 }, { w / 2, y0 }, { x0, -h / 2 }, { x0, h / 2 } } };
}

// Switched-off sources are skipped, since a silent one could otherwise pull time zero forward.
// `cones` needs one grid per driver.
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

double binStepOf (const Cab& cab, std::size_t size) { return 2.0 * pi * cab.sampleRate / static_cast<double> (size); }

// Lies above N/2, because blockCount adds one block after the division; tables sized by it cover
// the last block in full.
std::size_t highestBin (std::size_t size) { return blockCount (size) * blockBins; }

// Needs f above 0, as it divides by f and takes its logarithm.
MicBin micBin (const Cab& cab, double f)
{
    MicBin m;
    m.figure8 = cab.figure8;
    m.q = Cx (0.0, -1.0 / f);
    if (cab.proximityCornerHz > 0)
    {
        const Cx jn (0.0, f / cab.proximityCornerHz);
        // A first-order high-pass, 0.707 in size at the corner. Far below it q levels off at
        // 1/corner instead of growing without limit.
        m.q = m.q * (jn / (Cx (1.0) + jn));
    }
    if (! cab.figure8)
    {
        // 0 up to 1 kHz and 1 from the rated frequency on; with a rating of 8 kHz, 2 kHz gives
        // 1/3.
        const double octaves = std::clamp (std::log2 (f / 1000.0) / std::log2 (cab.micOffAxisHz / 1000.0), 0.0, 1.0);
        // 10^(t·(-0.25·dB)·octaves/20) = exp(t·kf)
        m.kf = (-0.25 * cab.micOffAxisDb) * octaves / 20.0 * std::log (10.0);
        // The exact comparison holds because the clamp returns 1.0 itself once the limit is
        // passed.
        m.top = octaves == 1.0;
    }
    return m;
}

// Repeats micBin's expression with octaves at 1, so the two gains agree.
double topTiltGain (const Cab& cab) { return (-0.25 * cab.micOffAxisDb) * 1.0 / 20.0 * std::log (10.0); }

SeenSource seeSource (const Cab& cab, const MicFrame& frame, double dx, double dy, double dz)
{
    SeenSource s;
    const double e = length3 (dx, dy, dz);
    // Rounding can push the cosine just past 1, where acos gives NaN. The vector must not have
    // zero length.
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
    // Joined straight pieces: 2.5 at 60 degrees, 4 at 90 and 6 at 180. Four units make the rated
    // loss, so a 10 dB rating costs 10 dB at the side and 15 dB behind.
    if (theta <= 60.0)
        s.tilt = 2.5 * theta / 60.0;
    else if (theta <= 90.0)
        s.tilt = 2.5 + 1.5 * (theta - 60.0) / 30.0;
    else
        s.tilt = 4.0 + 2.0 * (theta - 90.0) / 90.0;
    return s;
}

// A given time wins, 0 included. Without drivers the answer is 0, as micFrameOf could not run.
// Otherwise the shortest path is divided by the speed of sound: 0.343 m gives 1 ms.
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
}
