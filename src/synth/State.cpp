#include "synth/State.h"

namespace vantor
{
State defaultState()
{
    State s;
    s.box = "4x10-classic";
    s.back = 1; // ported, although this box's own back is closed
    s.horn = true;
    s.hornDb = 0.0;
    s.micA = { true, "md421", -0.3, 0.0, 0.05, 0.0 };
    s.micB = { true, "u47", -0.65, 0.0, 0.12, 0.0 };
    s.blend = 0.35;
    s.align = true;
    s.invert = false;
    s.shift = 0.0;
    return s;
}
}
