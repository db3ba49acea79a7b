// libFuzzer target: a preset text that reads as a State writes a text that reads back,
// keeps every string and switch, keeps each number within half a unit of its last
// written place, and writes the same text again: a text and its State are a fixed
// point after one write, so a saved preset or a compare snapshot never changes by
// being read and written.
// Built and run by scripts/test.d/preset-fuzz.sh (a .cc file, so presets_tests leaves it out).

#include "presets/PresetText.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

using namespace vantor;

namespace
{
[[noreturn]] void failure (const char* what)
{
    std::fprintf (stderr, "preset fuzz: %s\n", what);
    __builtin_trap();
}

// Within half a unit of the written place (and the error of one decimal conversion).
bool near (double read, double written, double unit)
{
    return std::fabs (read - written) <= 0.5 * unit + 1e-9 * std::fmax (1.0, std::fabs (read));
}

bool sameWithinRounding (const MicPlacement& a, const MicPlacement& b)
{
    return a.on == b.on && a.model == b.model && near (a.x, b.x, 0.001) && near (a.y, b.y, 0.001)
           && near (a.distance, b.distance, 0.001) && near (a.angle, b.angle, 0.1);
}

bool sameWithinRounding (const EqBlock& a, const EqBlock& b)
{
    if (a.on != b.on || a.highPassSlope != b.highPassSlope || a.lowPassSlope != b.lowPassSlope
        || ! near (a.highPassHz, b.highPassHz, 1.0) || ! near (a.lowPassHz, b.lowPassHz, 1.0))
        return false;
    for (std::size_t i = 0; i < 3; ++i)
        if (! near (a.bells[i].hz, b.bells[i].hz, 1.0) || ! near (a.bells[i].db, b.bells[i].db, 0.1)
            || ! near (a.bells[i].q, b.bells[i].q, 0.01))
            return false;
    return true;
}

bool sameWithinRounding (const State& a, const State& b)
{
    return a.box == b.box && a.back == b.back && a.speaker == b.speaker && a.wall == b.wall && a.cone == b.cone
           && a.room == b.room && a.horn == b.horn && a.hornDb == b.hornDb && near (a.blend, b.blend, 0.001)
           && a.align == b.align && a.invert == b.invert && near (a.shift, b.shift, 0.001)
           && sameWithinRounding (a.micA, b.micA) && sameWithinRounding (a.micB, b.micB)
           && sameWithinRounding (a.eq, b.eq);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto first = stateFromToml (reinterpret_cast<const char*> (data), size);
    if (! first)
        return 0;

    const std::string text = stateToToml (*first);
    if (text.empty())
        failure ("a State read from a text has no text");
    const auto second = stateFromToml (text.data(), text.size());
    if (! second)
        failure ("a written text does not read back");
    if (! sameWithinRounding (*second, *first))
        failure ("the round trip changed the setting beyond its rounding");
    if (stateToToml (*second) != text)
        failure ("writing is not a fixed point");
    return 0;
}
