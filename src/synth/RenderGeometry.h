#pragma once

#include "synth/RenderContext.h"

#include <array>
#include <vector>

// The geometry a render is set up from: where the microphone stands and points, the
// cone grids, the floor images, the port's path and the baffle's edges.
namespace vantor::synth
{
double length3 (double x, double y, double z);

// The microphone never sits on a source: below 1 mm the distance is held at 1 mm.
double heldDistance (const Cab& cab);

MicFrame micFrameOf (const Cab& cab);

// 7 rings of 16 points with equal-area weights; odd rings turned by half a step.
void coneGrid (const Cab& cab, double xd, double yd, std::vector<ConePoint>& points);

double distanceTo (const MicFrame& m, double x, double y, double z);

// The source itself with weight 1 and, with a reflecting floor, its mirror image.
template <typename Fn>
void forFloorImages (const Cab& cab, double floorY, double y, Fn&& fn)
{
    fn (y, 1.0);
    if (cab.floorReflection > 0)
        fn (2.0 * floorY - y, cab.floorReflection);
}

double floorPlane (const Cab& cab);

// Path of the port's sound to the microphone: in the volume-velocity form a rear
// port's sound first travels round the box.
double portPath (const Cab& cab, double rp);

// The four baffle edge points level with the first driver.
std::array<std::array<double, 2>, 4> edgePoints (const Cab& cab);

// The shortest path from any direct source to the microphone: cone points, cap, open
// back, port, horn mouth and baffle edges.
double nearestPath (const Cab& cab, const MicFrame& mic, const std::vector<std::vector<ConePoint>>& cones);

// Radians per second of lag per bin: 2π·fs/N.
double binStepOf (const Cab& cab, std::size_t size);

// The highest bin a block of the transform reaches.
std::size_t highestBin (std::size_t size);
}
