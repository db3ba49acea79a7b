#pragma once

#include <cstdint>
#include <string>

namespace vantor::synth
{
// What one microphone render needs from the State and one placement.
struct MicSpec
{
    double x = 0.0;        // across the baffle, in driver radii from the first driver's centre
    double y = 0.0;        // same, vertical
    double distance = 0.05; // metres from the cone plane
    bool horn = true;
    std::string model;      // empty = the box's default microphone
    double angle = 0.0;     // degrees off axis
    double hornDb = 0.0;
    std::int32_t back = -1; // -1 own, 0 closed, 1 ported, 2 open, 3 half
    std::string speaker;
    bool wall = false;
    std::string cone;
    std::string room;

    bool operator== (const MicSpec&) const = default;
};
}
