/*
 * Follows the seeded random stream that gives each driver its cone modes and gain, and holds the
 * mode generator to an exact order of draws. The tests replay the same generator by hand or
 * compare runs whose keys differ in one respect, so one draw added, dropped or moved shifts the
 * values after it and fails them. The later tests go through cabFromKeys and the built-in
 * definitions, checking that poor values still give finite modes and that the real boxes stay
 * within their ranges.
 */
#include "synth/Cab.h"
#include "synth/CabinetDefinitions.h"
#include "synth/Catalogue.h"
#include "synth/ConeModes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

using namespace vantor::synth;

namespace
{
// The random source's first two outputs when seeded with 1, as published for MT19937.
constexpr double firstOutput = 1791095845.0;
constexpr double secondOutput = 4282876139.0;
// One draw joins two 32-bit outputs, the first as the low word, and divides by 2^64. The second
// output dominates: 4282876139 / 2^32 is already 0.997185.
const double firstDraw = (firstOutput + secondOutput * 4294967296.0) / 18446744073709551616.0;

// With the spreads at zero, frequencies stay where the jitter puts them and the gains are exactly
// 1, so a test can compute them without following the spread draws. The map is taken by value,
// leaving the caller's keys alone.
KeyMap withoutSpread (KeyMap keys)
{
    keys["driver_mode_frequency_spread_percent"] = "0";
    keys["driver_mode_residue_spread_db"] = "0";
    keys["driver_sensitivity_spread_db"] = "0";
    return keys;
}
}

TEST (ConeModes, FirstDrawOfSeedOnePlacesTheFirstMode)
{
    EXPECT_NEAR (firstDraw, 0.997185, 1e-6);
    const auto modes = coneModes (withoutSpread ({}), 1);
    ASSERT_EQ (modes.modes.size(), 1u);
    ASSERT_EQ (modes.modes[0].size(), 16u);
    // Sixteen modes span the default 1200 to 7000 Hz in 15 equal logarithmic steps of about
    // 0.11757. The draw shifts the first by (2 · 0.997185 - 1) · 0.2 = 0.19887 of a step, and 1200
    // · e^0.02338 gives the 1228.39 Hz below.
    const double step = std::log (7000.0 / 1200.0) / 15.0;
    EXPECT_NEAR (modes.modes[0][0].hz, 1200.0 * std::exp ((2.0 * firstDraw - 1.0) * 0.2 * step), 1e-9);
    EXPECT_NEAR (modes.modes[0][0].hz, 1228.39, 0.01);
    EXPECT_EQ (modes.gains, (std::vector<double> { 1.0 }));
}

TEST (ConeModes, CountEdges)
{
    // No modes: the gains take the first outputs.
    const auto none = coneModes ({ { "mode_count", "0" } }, 2);
    ASSERT_EQ (none.modes.size(), 2u);
    EXPECT_TRUE (none.modes[0].empty());
    ASSERT_EQ (none.gains.size(), 2u);
    // The default sensitivity spread runs from -0.5 to 0.5 dB, so this draw gives about 0.497 dB,
    // a gain near 1.059.
    EXPECT_NEAR (none.gains[0], std::pow (10.0, (-0.5 + firstDraw) / 20.0), 1e-12);
    EXPECT_EQ (coneModes ({ { "mode_count", "-3" } }, 2).gains, none.gains);

    // One mode spans the whole range as its step.
    const auto one = coneModes (withoutSpread ({ { "mode_count", "1.9" }, { "breakup_hz", "1000..4000" } }), 1);
    ASSERT_EQ (one.modes[0].size(), 1u);
    EXPECT_NEAR (one.modes[0][0].hz, 1000.0 * std::exp ((2.0 * firstDraw - 1.0) * 0.2 * std::log (4.0)), 1e-9);

    // Without jitter the first and last modes sit exactly on the ends of the range.
    const auto two = coneModes (withoutSpread ({ { "mode_count", "2" }, { "mode_spacing_jitter_fraction", "0" } }), 1);
    ASSERT_EQ (two.modes[0].size(), 2u);
    EXPECT_NEAR (two.modes[0][0].hz, 1200.0, 1e-9);
    EXPECT_NEAR (two.modes[0][1].hz, 7000.0, 1e-9);

    // A single value is both ends of the range, so the step is zero and jitter has nothing to
    // scale.
    const auto fixed = coneModes (withoutSpread ({ { "breakup_hz", "2500" } }), 1);
    for (const auto& mode : fixed.modes[0])
        EXPECT_NEAR (mode.hz, 2500.0, 1e-9);

    EXPECT_TRUE (coneModes ({}, 0).modes.empty());
    EXPECT_TRUE (coneModes ({}, 0).gains.empty());
}

TEST (ConeModes, SeedIsTheIntegerPartModulo2To32)
{
    struct Case
    {
        const char* a;
        const char* b;
    };
    // The fraction is cut towards zero before the modulo: -7.9 becomes -7 and then 2^32 - 7 =
    // 4294967289, where rounding down would give one less. An empty second entry means no seed key
    // at all, which must equal seed 1.
    const Case same[] = { { "0", "4294967296" }, { "1", "" }, { "7.9", "7" }, { "-1", "4294967295" },
                          { "-4294967297", "4294967295" }, { "1e20", "1661992960" }, { "-7.9", "4294967289" } };
    for (const auto& c : same)
    {
        KeyMap a { { "seed", c.a } }, b;
        if (*c.b != 0)
            b["seed"] = c.b;
        EXPECT_EQ (coneSeed (a), coneSeed (b)) << c.a << " vs " << c.b;
        EXPECT_EQ (coneModes (a, 2).modes, coneModes (b, 2).modes) << c.a;
    }
    EXPECT_EQ (coneSeed ({}), 1u);
    EXPECT_EQ (coneSeed ({ { "seed", "inf" } }), 1u);
    // An infinite seed falls back to 1, but 1e300 is finite and goes through the modulo. Its
    // lowest set bit lies far above 2^32, so the remainder is 0.
    EXPECT_EQ (coneSeed ({ { "seed", "1e300" } }), static_cast<std::uint32_t> (std::fmod (1e300, 4294967296.0)));
    EXPECT_NE (coneModes ({ { "seed", "2" } }, 1).modes, coneModes ({ { "seed", "3" } }, 1).modes);
}

// The level path takes p9..p13 after the eight shared draws, skipping the sign draw
// for levels at or below 0 dB and the order draw for axisymmetric modes.
TEST (ConeModes, LevelPathTakesItsDrawsInOrder)
{
    const KeyMap keys { { "seed", "41051" }, { "mode_count", "5" }, { "mode_level_rel_piston_db_first3", "4..8" },
                        { "mode_level_rel_piston_db_rest", "-2..4" }, { "mode_axisymmetric_share", "0.5" },
                        { "mode_asymmetry_eps", "0.2" }, { "mode_Q", "4..12" }, { "breakup_hz", "1500..6500" } };
    std::mt19937 source (41051);
    auto draw = [&source] {
        // Two statements fix which output is the low word; inside one expression the order of the
        // two calls would be unspecified.
        const double o1 = source();
        const double o2 = source();
        return (o1 + o2 * 4294967296.0) / 18446744073709551616.0;
    };
    const double step = std::log (6500.0 / 1500.0) / 4.0;
    std::vector<ConeMode> expected;
    for (int k = 0; k < 5; ++k)
    {
        ConeMode m;
        m.hz = 1500.0 * std::exp (((2.0 * draw() - 1.0) * 0.2 + k) * step);
        m.q = 4.0 * std::pow (3.0, draw());
        // These results go unused on the level path but are still drawn, because both paths share
        // the first eight draws of a mode.
        draw(); // plain amplitude
        draw(); // its sign
        // The factor just under 7 makes the truncated order run from 0 to 6, never 7.
        m.radialOrder = static_cast<int> (draw() * 6.999);
        draw(); // plain angular order
        m.angularPhase = 2.0 * std::numbers::pi * draw();
        m.radialPhase = std::numbers::pi * draw();
        const double level = k < 3 ? 4.0 + 4.0 * draw() : -2.0 + 6.0 * draw();
        // The level is that of piston plus mode, so the piston's 1 is taken off: 6 dB gives about
        // 0.995, 0 dB gives 0 and -2 dB gives about -0.206.
        m.amplitude = std::pow (10.0, level / 20.0) - 1.0;
        // The short circuit matters: at or below 0 dB the sign draw must not be taken, or all
        // later values would shift.
        if (level > 0.0 && draw() < 0.3)
            m.amplitude = -m.amplitude;
        // The order draw happens only in the second branch, where 2.999 limits the order to 1, 2
        // or 3.
        m.angularOrder = 0.5 > draw() ? 0 : static_cast<int> (draw() * 2.999) + 1;
        m.asymmetry = draw() < 0.5 ? -0.2 : 0.2;
        expected.push_back (m);
    }
    // The spread draws begin only after all the modes are placed. The first pair belongs to mode
    // 0: a frequency shift within ±1.5 % and a level shift within ±1 dB.
    const double pa = draw(), pb = draw();
    const auto modes = coneModes (keys, 1);
    ASSERT_EQ (modes.modes[0].size(), 5u);
    for (size_t i = 0; i < 5; ++i)
    {
        const auto& got = modes.modes[0][i];
        const double hzSpread = i == 0 ? 1.0 + (-1.5 + 3.0 * pa) * 0.01 : got.hz / expected[i].hz;
        EXPECT_NEAR (got.hz, expected[i].hz * hzSpread, 1e-9) << i;
        EXPECT_NEAR (got.q, expected[i].q, 1e-12) << i;
        EXPECT_EQ (got.radialOrder, expected[i].radialOrder) << i;
        EXPECT_EQ (got.angularOrder, expected[i].angularOrder) << i;
        EXPECT_NEAR (got.angularPhase, expected[i].angularPhase, 1e-12) << i;
        EXPECT_NEAR (got.radialPhase, expected[i].radialPhase, 1e-12) << i;
        EXPECT_EQ (got.asymmetry, expected[i].asymmetry) << i;
        if (i == 0)
            EXPECT_NEAR (got.amplitude, expected[0].amplitude * std::pow (10.0, (-1.0 + 2.0 * pb) / 20.0), 1e-12);
        else
            EXPECT_EQ (std::signbit (got.amplitude), std::signbit (expected[i].amplitude)) << i;
    }
}

TEST (ConeModes, PathChoiceAndDriverOrder)
{
    KeyMap level { { "mode_level_rel_piston_db_first3", "4..8" }, { "driver_xy", "0/0, 0.2/0" } };
    const auto reference = coneModes (level, 2);
    auto changed = level;
    // The level key selects the level path, which ignores the plain amplitude range and gain, so
    // changing them must leave the modes identical.
    changed["mode_residue_abs"] = "0.5..0.9";
    changed["mode_gain"] = "3";
    EXPECT_EQ (coneModes (changed, 2).modes, reference.modes);

    // Levels of exactly 0 dB give silent modes.
    auto flat = level;
    flat["mode_level_rel_piston_db_first3"] = "0";
    flat["mode_level_rel_piston_db_rest"] = "0";
    const auto silent = coneModes (flat, 1);
    for (const auto& mode : silent.modes[0])
        EXPECT_EQ (mode.amplitude, 0.0);

    // The plain path draws fewer numbers, so everything after its first mode moves.
    auto plain = level;
    plain.erase ("mode_level_rel_piston_db_first3");
    const auto plainModes = coneModes (plain, 2);
    // Q is a mode's second draw, ahead of the point where the paths part, so the first mode still
    // agrees.
    EXPECT_EQ (plainModes.modes[0][0].q, reference.modes[0][0].q);
    EXPECT_NE (plainModes.modes[0][1].hz, reference.modes[0][1].hz);
    for (const auto& mode : plainModes.modes[0])
    {
        EXPECT_EQ (mode.asymmetry, 0.0);
        EXPECT_GE (std::abs (mode.amplitude), 0.08 * 0.99);
        // The margin covers the level spread of up to 1 dB, a factor of about 1.122.
        EXPECT_LE (std::abs (mode.amplitude), 0.4 * 1.13);
    }

    // A driver appended at the end leaves the others as they were.
    const auto three = coneModes (level, 3);
    // This holds only if a driver's draws, gain included, are all taken before the next driver's
    // begin.
    EXPECT_EQ (three.modes[0], reference.modes[0]);
    EXPECT_EQ (three.modes[1], reference.modes[1]);
    EXPECT_EQ (three.gains[1], reference.gains[1]);
    EXPECT_NE (three.modes[2], three.modes[1]);
}

// Values that would make a mode NaN or infinite, or a list without end, are clamped
// when the definitions are read.
TEST (ConeModes, UnsafeDefinitionsGiveFiniteModes)
{
    const KeyMap unsafe[] = {
        { { "breakup_hz", "0..7000" } },     { { "breakup_hz", "-5..100" } },  { { "breakup_hz", "" } },
        { { "breakup_hz", "1000..0" } },     { { "breakup_hz", "nan..5000" } }, { { "breakup_hz", "none" } },
        { { "mode_Q", "0..9" } },            { { "mode_Q", "" } },              { { "mode_Q", "3..-1" } },
        { { "mode_count", "1e12" } },        { { "mode_count", "inf" } },       { { "mode_count", "nan" } },
        { { "mode_count", "-1e300" } },      { { "mode_spacing_jitter_fraction", "inf" } },
        { { "mode_level_rel_piston_db_first3", "nan" } }, { { "driver_sensitivity_spread_db", "-inf..0" } },
    };
    for (const auto& keys : unsafe)
    {
        auto withDriver = keys;
        // Without a driver position there would be no driver whose modes and gain could be
        // checked.
        withDriver["driver_xy"] = "0/0";
        const Cab cab = cabFromKeys (withDriver);
        // Reads the failing key from the original map, which has a single entry; the copy also
        // holds driver_xy.
        const auto label = keys.begin()->first + " = " + keys.begin()->second;
        ASSERT_EQ (cab.driverModes.size(), 1u) << label;
        EXPECT_LE (cab.driverModes[0].size(), static_cast<size_t> (maxModeCount)) << label;
        EXPECT_TRUE (std::isfinite (cab.driverGains[0])) << label;
        EXPECT_TRUE (std::isfinite (cab.coneDecoupleHz) && cab.coneDecoupleHz > 0.0) << label;
        for (const auto& m : cab.driverModes[0])
        {
            ASSERT_TRUE (std::isfinite (m.hz) && m.hz > 0.0) << label;
            ASSERT_TRUE (std::isfinite (m.q) && m.q > 0.0) << label;
            ASSERT_TRUE (std::isfinite (m.amplitude)) << label;
        }
    }
    // An oversized count is capped, NaN takes the default of 16, and minus infinity counts as
    // none.
    EXPECT_EQ (coneModes ({ { "mode_count", "1e12" } }, 1).modes[0].size(), static_cast<size_t> (maxModeCount));
    EXPECT_EQ (coneModes ({ { "mode_count", "nan" } }, 1).modes[0].size(), 16u);
    EXPECT_EQ (coneModes ({ { "mode_count", "-inf" } }, 1).modes[0].size(), 0u);
    // A range that is unusable falls back to the default range.
    EXPECT_EQ (cabFromKeys ({ { "breakup_hz", "" } }).coneDecoupleHz, 1200.0);
}

TEST (ConeModes, BuiltInBoxesGetModesInTheirRanges)
{
    const auto& definitions = loadDefinitions();
    for (const auto& look : vantor::panelCatalogue().looks)
    {
        const auto keys = resolveSection (definitions, look.name + " cap");
        const Cab cab = cabFromKeys (keys);
        const auto breakup = rangeValue (keys, "breakup_hz", 0, 0);
        ASSERT_EQ (cab.driverModes.size(), look.drivers.size()) << look.name;
        for (const auto& modes : cab.driverModes)
        {
            // Twelve modes make 11 steps, which is where the exponent 0.25 / 11 below comes from.
            ASSERT_EQ (modes.size(), 12u);
            for (const auto& m : modes)
            {
                // Jitter moves a mode at most a quarter step below blo or above bhi, the
                // driver spread 1.5 % more.
                const double quarterStep = std::pow (breakup.high / breakup.low, 0.25 / 11.0) * 1.016;
                EXPECT_GE (m.hz, breakup.low / quarterStep) << look.name;
                EXPECT_LE (m.hz, breakup.high * quarterStep) << look.name;
                EXPECT_GE (m.q, 4.0);
                EXPECT_LE (m.q, 12.0);
                EXPECT_TRUE (m.radialOrder >= 0 && m.radialOrder <= 6);
                EXPECT_TRUE (m.angularOrder >= 0 && m.angularOrder <= 3);
                EXPECT_EQ (std::abs (m.asymmetry), 0.2);
            }
        }
        for (double g : cab.driverGains)
            EXPECT_NEAR (20.0 * std::log10 (g), 0.0, 0.5 + 1e-9);
    }
}
