// Round trips through the preset text: a State whose numbers already sit on the text's
// grid (whole numbers and decimals at their written places) must come back exactly,
// and the text of any State must be a fixed point of reading and writing.

#include "presets/PresetText.h"

#include "StateText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using namespace vantor;
using preset_testing::read;

namespace
{
// Draws whole numbers and grid values; xorshift, so every run sees the same States.
struct Draw
{
    std::uint64_t seed = 0x2545F4914F6CDD1Dull;

    std::int64_t integer (std::int64_t lo, std::int64_t hi)
    {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return lo + std::int64_t (seed % std::uint64_t (hi - lo + 1));
    }
    // A value with `places` decimal places in [lo, hi], as the reader makes it from text.
    double grid (double lo, double hi, int places)
    {
        const double scale = places == 0 ? 1.0 : places == 1 ? 10.0 : places == 2 ? 100.0 : 1000.0;
        return double (integer (std::int64_t (lo * scale), std::int64_t (hi * scale))) / scale;
    }
    bool coin() { return integer (0, 1) == 1; }
    template <typename T>
    const T& pick (const std::vector<T>& items) { return items[std::size_t (integer (0, std::int64_t (items.size()) - 1))]; }
};

MicPlacement gridMic (Draw& d)
{
    static const std::vector<std::string> models { "", "u87", "md421", "re20", "a \"quoted\" model" };
    return { d.coin(), d.pick (models), d.grid (-1.5, 1.5, 3), d.grid (-1.5, 1.5, 3), d.grid (0.001, 2.0, 3),
             d.grid (0.0, 90.0, 1) };
}

EqBlock gridEq (Draw& d)
{
    EqBlock eq;
    switch (d.integer (0, 2))
    {
        case 0: return eq; // flat
        case 1: // flat but for one value
            if (d.coin())
                eq.bells[std::size_t (d.integer (0, 2))].db = d.grid (-24.0, 24.0, 1);
            else
                eq.highPassHz = d.grid (0.0, 2000.0, 0);
            return eq;
        default: break;
    }
    static const std::vector<std::int32_t> slopes { 6, 12, 24, 48 };
    eq.on = d.coin();
    eq.highPassHz = d.grid (0.0, 2000.0, 0);
    eq.lowPassHz = d.grid (0.0, 24000.0, 0);
    eq.highPassSlope = d.pick (slopes);
    eq.lowPassSlope = d.pick (slopes);
    for (auto& band : eq.bells)
        band = { d.grid (20.0, 20000.0, 0), d.grid (-24.0, 24.0, 1), d.grid (0.1, 20.0, 2) };
    return eq;
}

State gridState (Draw& d)
{
    static const std::vector<std::string> boxes { "4x10-classic", "1x15-vintage", "x", "b\xC3\xBC" "hne", "[eq]" };
    static const std::vector<std::string> options { "", "", "neo", "paper cone", "studio" };
    State s;
    s.box = d.pick (boxes);
    s.back = std::int32_t (d.integer (-1, 3));
    s.speaker = d.pick (options);
    s.wall = d.coin();
    s.cone = d.pick (options);
    s.room = d.pick (options);
    s.horn = d.coin();
    s.hornDb = d.grid (-12.0, 0.0, 0);
    s.micA = gridMic (d);
    s.micB = gridMic (d);
    s.blend = d.grid (0.0, 1.0, 3);
    s.align = d.coin();
    s.invert = d.coin();
    s.shift = d.grid (-2.0, 2.0, 3);
    s.eq = gridEq (d);
    return s;
}
}

TEST (PresetTextRoundTrip, EveryStateOnTheTextGridComesBackExactly)
{
    Draw d;
    int emptyModelsOfB = 0;
    for (int n = 0; n < 2000; ++n)
    {
        const State s = gridState (d);
        emptyModelsOfB += s.micB.model.empty() ? 1 : 0;
        const auto text = stateToToml (s);
        const auto back = read (text);
        ASSERT_TRUE (back.has_value()) << text;
        ASSERT_EQ (*back, s) << text;
        ASSERT_EQ (stateToToml (*back), text);
    }
    EXPECT_GT (emptyModelsOfB, 100);
}

TEST (PresetTextRoundTrip, MicrophoneBKeepsTheBoxsOwnModel)
{
    State s = defaultState();
    s.micA.model = "";
    s.micB.model = "";
    const auto text = stateToToml (s);
    EXPECT_NE (text.find ("[mic.b]\non = true\nmodel = \"\"\nx = "), std::string::npos) << text;
    ASSERT_TRUE (read (text).has_value());
    EXPECT_EQ (*read (text), s);

    // Microphone A's empty model still has no line, and a text without B's model line
    // still means "u87", as every stored file was written.
    EXPECT_EQ (text.find ("[mic.a]\non = true\nmodel"), std::string::npos);
    const auto old = read ("vantor = 1\nbox = \"4x10-classic\"\n\n[mic.b]\non = true\n");
    ASSERT_TRUE (old.has_value());
    EXPECT_EQ (old->micB.model, "u87");
}

TEST (PresetTextRoundTrip, AnEqThatRoundsToFlatWritesNoTable)
{
    const std::string flatText = stateToToml (defaultState());
    const auto withEq = [] (auto change) {
        State s = defaultState();
        change (s.eq);
        return s;
    };
    const State roundsToFlat[] = {
        withEq ([] (EqBlock& eq) { eq.highPassHz = 0.4; }),
        withEq ([] (EqBlock& eq) { eq.lowPassHz = -0.49; }),
        withEq ([] (EqBlock& eq) { eq.bells[0].hz = 250.3; }),
        withEq ([] (EqBlock& eq) { eq.bells[1].db = -0.04; }), // "-0.0" reads back as 0
        withEq ([] (EqBlock& eq) { eq.bells[2].q = 1.004; }),
    };
    for (const auto& s : roundsToFlat)
        EXPECT_EQ (stateToToml (s), flatText);

    // Values that round away from flat still write the table, and the text is stable.
    const State notFlat[] = {
        withEq ([] (EqBlock& eq) { eq.highPassHz = 0.5; }),
        withEq ([] (EqBlock& eq) { eq.bells[0].hz = 250.5; }),
        withEq ([] (EqBlock& eq) { eq.bells[1].db = 0.05; }),
        withEq ([] (EqBlock& eq) { eq.bells[2].q = 0.99; }),
        withEq ([] (EqBlock& eq) { eq.highPassSlope = 24; }),
    };
    for (const auto& s : notFlat)
    {
        const auto text = stateToToml (s);
        EXPECT_NE (text.find ("\n[eq]\n"), std::string::npos) << text;
        const auto back = read (text);
        ASSERT_TRUE (back.has_value());
        EXPECT_EQ (stateToToml (*back), text);
    }
}
