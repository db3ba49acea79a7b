#pragma once

#include "synth/State.h"

#include <string>

namespace vantor
{
// A short name for a setting, such as "4x10 PORTED · MD421+U47": the layout, what
// differs from the box's own configuration, and the microphones in use.
std::string describeState (const State& state);

// Fixed-point text with trailing zeros (and a bare point) removed; "-0" reads "0".
std::string formatTrimmed (int decimals, double value);
}
