#pragma once

// The setting a preset text reads as, if it reads as one.
#include "presets/PresetText.h"

#include <optional>
#include <string>

namespace preset_testing
{
inline std::optional<vantor::State> read (const std::string& text)
{
    return vantor::stateFromToml (text.data(), text.size());
}
}
