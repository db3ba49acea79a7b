#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vantor
{
// One microphone on the cabinet. Positions are in driver radii from the centre of
// the box's first driver; an empty model means the box's default microphone.
struct MicPlacement
{
    bool on = false;
    std::string model;
    double x = 0.0;
    double y = 0.0;
    double distance = 0.05;
    double angle = 0.0;

    bool operator== (const MicPlacement&) const = default;
};

struct BellBand
{
    double hz = 1000.0;
    double db = 0.0;
    double q = 1.0;

    bool operator== (const BellBand&) const = default;
};

// The output EQ. The member defaults are the flat EQ.
struct EqBlock
{
    bool on = false;
    double highPassHz = 0.0;
    double lowPassHz = 0.0;
    std::int32_t highPassSlope = 12;
    std::int32_t lowPassSlope = 12;
    std::array<BellBand, 3> bells { BellBand { 250.0, 0.0, 1.0 },
                                    BellBand { 800.0, 0.0, 1.0 },
                                    BellBand { 3500.0, 0.0, 1.0 } };

    bool operator== (const EqBlock&) const = default;
};

// The whole user setting of one cabinet shot. Compared field by field with plain
// floating-point ==, so 0 equals -0 and a NaN equals nothing, itself included.
struct State
{
    std::string box;
    std::int32_t back = -1; // -1 own, 0 closed, 1 ported, 2 open, 3 half
    std::string speaker;
    bool wall = false;
    std::string cone;
    std::string room;
    bool horn = true;
    double hornDb = 0.0;
    MicPlacement micA { true, "", -0.3, 0.0, 0.05, 0.0 };
    MicPlacement micB { false, "u87", 0.4, 0.0, 0.25, 0.0 };
    double blend = 0.5;
    bool align = true;
    bool invert = false;
    double shift = 0.0; // ms; negative delays microphone A instead
    EqBlock eq;

    bool operator== (const State&) const = default;
};

// The "Default" setting of the preset menu, distinct from the member defaults.
State defaultState();
}
