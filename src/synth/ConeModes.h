#pragma once

#include "synth/CabinetDefinitions.h"
#include "synth/DefinitionValues.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Cone break-up: above the piston range every cone also moves in a set of modes.
// A seeded Mersenne Twister makes the modes slightly irregular and the drivers of one
// box slightly different, while the same box always gets the same modes.
namespace vantor::synth
{
struct ConeMode
{
    double hz = 0.0;
    double q = 0.0;
    double amplitude = 0.0;        // relative to the piston; negative = opposite polarity
    std::int32_t radialOrder = 0;  // 0..6 half waves across the radius
    std::int32_t angularOrder = 0; // 0..3 full waves around the cone; 0 = axisymmetric
    double angularPhase = 0.0;     // radians, 0..2 pi
    double radialPhase = 0.0;      // radians, 0..pi
    double asymmetry = 0.0;        // offset added to the angular pattern

    bool operator== (const ConeMode&) const = default;
};

struct DriverModes
{
    std::vector<std::vector<ConeMode>> modes; // one list per driver
    std::vector<double> gains;                // one linear sensitivity per driver
};

// The break-up range of `breakup_hz` (default 1200..7000 Hz). A range whose ends are
// not both finite and above 0 Hz would put modes at NaN or infinity and reads as the
// default.
Range breakupRange (const KeyMap& keys);

// Most modes one driver may get; a larger `mode_count` is clamped to it.
constexpr int maxModeCount = 256;

// The random source's seed from the `seed` key: its integer part modulo 2^32
// (1 when the key is absent or not finite).
std::uint32_t coneSeed (const KeyMap& keys);

// The modes and gains of `driverCount` drivers from the mode keys of `keys`.
DriverModes coneModes (const KeyMap& keys, std::size_t driverCount);
}
