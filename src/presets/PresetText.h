#pragma once

#include "synth/State.h"

#include <cstddef>
#include <optional>
#include <string>

namespace vantor
{
// The preset text of a setting: canonical TOML, LF line endings, the same bytes for
// the same State. Empty when the State holds a number that has no text form (not
// finite, or too large for its field), or a string the TOML writer refuses.
std::string stateToToml (const State& state);

// The setting a preset text describes, or nothing. Any parse error, missing or
// mistyped key or out-of-range value rejects the whole text; unknown keys do not.
// Whether the box and microphones exist is not checked here.
std::optional<State> stateFromToml (const char* text, std::size_t length);

// True when the EQ equals the flat EQ field by field (a NaN anywhere differs).
bool isFlatEq (const EqBlock& eq);
}
