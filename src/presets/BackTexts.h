#pragma once

namespace vantor
{
// The preset text of the back setting, indexed by its value + 1: -1 keeps the
// cabinet's own back.
inline constexpr const char* backTexts[] = { "own", "closed", "ported", "open", "half" };
}
