#pragma once

// The points every cone is sampled at.
namespace vantor::synth
{
// Every cone is sampled on 7 rings of 16 points.
inline constexpr int coneRings = 7;
inline constexpr int conePointsPerRing = 16;
inline constexpr int pointsPerCone = coneRings * conePointsPerRing;

// One point of a cone grid. z <= 0: behind the baffle plane. weight is the
// point's share of the cone area; rho its radius as a fraction of the cone's.
struct ConePoint
{
    double x = 0, y = 0, z = 0;
    double weight = 0;
    double rho = 0;
    double phi = 0;
};
}
