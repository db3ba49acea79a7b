#include "support/ProjectPaths.h"
#include "synth/Cab.h"
#include "synth/CabinetDefinitions.h"
#include "synth/Catalogue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include <unistd.h>

using namespace vantor;
using namespace vantor::synth;

namespace
{
const KeyMap* ownKeys (const std::string& name)
{
    for (const auto& s : loadDefinitions().sections)
        if (s.name == name)
            return &s.keys;
    return nullptr;
}

std::set<std::string> keyNames (const KeyMap& keys)
{
    std::set<std::string> names;
    for (const auto& [key, value] : keys)
        names.insert (key);
    return names;
}

bool eightByTen (const std::string& box) { return box == "8x10-classic" || box == "8x10-plain"; }
}

// The definitions and the catalogue describe the same boxes: geometry agrees in single
// precision, and each box gives exactly the keys its kind needs.
TEST (CabinetText, EveryBoxMatchesItsCatalogueLook)
{
    std::set<long long> seeds;
    for (const auto& look : panelCatalogue().looks)
    {
        SCOPED_TRACE (look.name);
        const KeyMap* keys = ownKeys (look.name + " cap");
        ASSERT_NE (keys, nullptr);
        const bool sealed = ownBack (look.name) == 0;
        const bool rearPort = ! sealed && ! look.hasPort;

        std::set<std::string> expected { "inherit", "seed", "alignment", "ts", "chamber", "baffle",
                                         "driver_xy", "effective_radius_m", "coil_corner_hz", "breakup_hz",
                                         "woofer_lowpass_hz", "body_eq", "panel_modes" };
        expected.insert (eightByTen (look.name) ? "cavity_modes_per_chamber" : "cavity_modes");
        if (! sealed)
            expected.insert ({ "fb_hz", "equivalent_port_xy" });
        if (rearPort)
            expected.insert ("port_face");
        if (look.hasHorn)
            expected.insert ({ "horn_xy", "horn_crossover_hz", "horn_at_mic_db" });
        else
            expected.insert ("horn");
        EXPECT_EQ (keyNames (*keys), expected);

        EXPECT_EQ (keys->at ("inherit"), "defaults, mic-" + look.defaultMic + ", pos-cap");
        EXPECT_EQ (keys->at ("alignment"), sealed ? "sealed" : "ported");
        if (rearPort)
        {
            EXPECT_EQ (keys->at ("port_face"), "rear");
        }
        if (! look.hasHorn)
        {
            EXPECT_EQ (keys->at ("horn"), "absent");
        }

        const auto baffle = splitList (keys->at ("baffle"));
        ASSERT_EQ (baffle.size(), 3u);
        EXPECT_EQ (static_cast<float> (baffle[0]), look.width);
        EXPECT_EQ (static_cast<float> (baffle[1]), look.height);
        EXPECT_EQ (static_cast<float> (readNumber (keys->at ("effective_radius_m"))), look.driverRadius);

        const auto drivers = pairList (*keys, "driver_xy");
        ASSERT_EQ (drivers.size(), look.drivers.size());
        for (size_t i = 0; i < drivers.size(); ++i)
        {
            EXPECT_EQ (static_cast<float> (drivers[i].x), look.drivers[i].first) << i;
            EXPECT_EQ (static_cast<float> (drivers[i].y), look.drivers[i].second) << i;
        }
        if (look.hasHorn)
        {
            const auto horn = pairList (*keys, "horn_xy");
            ASSERT_EQ (horn.size(), 1u);
            EXPECT_EQ (static_cast<float> (horn[0].x), look.hornX);
            EXPECT_EQ (static_cast<float> (horn[0].y), look.hornY);
        }
        if (look.hasPort)
        {
            const auto port = pairList (*keys, "equivalent_port_xy");
            ASSERT_EQ (port.size(), 1u);
            EXPECT_EQ (static_cast<float> (port[0].x), look.portX);
            EXPECT_EQ (static_cast<float> (port[0].y), look.portY);
        }

        // Physically sound values: three Thiele-Small numbers, air that fits in the box,
        // a break-up range that rises, triples that are whole.
        const auto ts = splitList (keys->at ("ts"));
        ASSERT_EQ (ts.size(), 3u);
        EXPECT_GT (ts[0], 20.0);
        EXPECT_GT (ts[1], 0.2);
        const auto chamber = splitList (keys->at ("chamber"));
        ASSERT_EQ (chamber.size(), 3u);
        EXPECT_EQ (chamber[1] * chamber[2], static_cast<double> (look.drivers.size()));
        EXPECT_LT (chamber[0] * chamber[2], baffle[0] * baffle[1] * baffle[2] * 1000.0);
        const auto breakup = rangeValue (*keys, "breakup_hz", 0, 0);
        EXPECT_GT (breakup.low, 500.0);
        EXPECT_GT (breakup.high, breakup.low);
        if (! sealed)
        {
            EXPECT_NEAR (readNumber (keys->at ("fb_hz")), 48.0, 20.0);
        }
        for (const char* list : { "body_eq", "panel_modes", "cavity_modes", "cavity_modes_per_chamber" })
        {
            if (keys->count (list) != 0)
            {
                EXPECT_EQ (splitList (keys->at (list)).size() % 3, 0u) << list;
            }
        }

        const auto seed = std::stoll (keys->at ("seed"));
        EXPECT_TRUE (seeds.insert (seed).second) << "seed " << seed << " given twice";
    }
    EXPECT_EQ (seeds.size(), 28u);
}

TEST (CabinetText, OtherShotsFollowTheirRules)
{
    const std::set<std::string> distanceBoxes { "1x15-round", "1x15-classic", "4x10-classic-tall", "8x10-classic",
                                                "1x15-plain", "8x10-plain", "1x15-neo", "1x15-light", "2x15-light" };
    const std::set<std::string> hornOffBoxes { "1x12-round", "1x15-round", "2x10-round", "4x10-round",
                                               "1x15-classic", "8x10-classic", "2x10-classic", "4x10-classic",
                                               "4x10-classic-tall", "6x10-classic", "2x12-round", "8x8-round" };
    for (const auto& look : panelCatalogue().looks)
    {
        const auto& box = look.name;
        SCOPED_TRACE (box);
        const KeyMap* edge = ownKeys (box + " edge");
        ASSERT_NE (edge, nullptr);
        EXPECT_EQ (*edge, (KeyMap { { "inherit", look.defaultMic == "md421" ? box + " cap, pos-edge"
                                                                            : box + " cap, mic-md421, pos-edge" } }));
        const bool far = distanceBoxes.count (box) != 0;
        const KeyMap* third = ownKeys (box + (far ? " distance" : " offaxis"));
        ASSERT_NE (third, nullptr);
        EXPECT_EQ (ownKeys (box + (far ? " offaxis" : " distance")), nullptr);
        EXPECT_EQ (*third, (KeyMap { { "inherit", far ? box + " cap, mic-u87, pos-distance"
                                                      : box + " cap, mic-sm57, pos-offaxis" } }));
        const KeyMap* hornOff = ownKeys (box + " cap horn-off");
        if (hornOffBoxes.count (box) != 0)
        {
            ASSERT_NE (hornOff, nullptr);
            EXPECT_EQ (*hornOff, (KeyMap { { "inherit", box + " cap" }, { "horn", "absent" } }));
        }
        else
            EXPECT_EQ (hornOff, nullptr);
    }
}

TEST (CabinetText, MeasuredSectionsAreKeptExactly)
{
    EXPECT_EQ (*ownKeys ("4x10-classic cap"),
               (KeyMap { { "inherit", "defaults, mic-md421, pos-cap" }, { "seed", "41051" }, { "alignment", "sealed" },
                         { "ts", "52, 0.62, 24" }, { "chamber", "110, 4, 1" }, { "baffle", "0.61, 0.66, 0.41" },
                         { "driver_xy", "-0.145/0.145, 0.145/0.145, -0.145/-0.145, 0.145/-0.145" },
                         { "effective_radius_m", "0.105" }, { "horn_xy", "0/0" }, { "horn_crossover_hz", "4000" },
                         { "horn_at_mic_db", "-10" }, { "coil_corner_hz", "1300" }, { "breakup_hz", "1500..6500" },
                         { "woofer_lowpass_hz", "4800" }, { "body_eq", "300/0.8/-1.5, 800/1/2.5, 1200/1.2/1" },
                         { "cavity_modes", "280/5/0.10, 330/5/-0.08, 420/4/0.08, 680/5/-0.06" },
                         { "panel_modes", "165/3/0.04" } }));
    const auto& round = *ownKeys ("1x12-round cap");
    EXPECT_EQ (round.at ("fb_hz"), "43");
    EXPECT_EQ (round.at ("baffle"), "0.52, 0.40, 0.40");
    EXPECT_EQ (round.at ("equivalent_port_xy"), "0.17/-0.12");
    EXPECT_EQ (round.at ("cavity_modes"), "330/5/0.10, 520/4/-0.08, 700/5/0.06");
    const auto& tall = *ownKeys ("2x10-classic-tall cap");
    EXPECT_EQ (tall.at ("ts"), "70, 0.75, 40");
    EXPECT_EQ (tall.at ("cavity_modes"), "300/5/0.10, 610/5/-0.08, 1040/4/0.05");
    const auto& stack = *ownKeys ("8x10-classic cap");
    EXPECT_EQ (stack.at ("chamber"), "58, 2, 4");
    EXPECT_EQ (stack.at ("cavity_modes_per_chamber"), "290/5/0.10, 420/5/-0.08, 530/4/0.06");
    EXPECT_EQ (stack.at ("panel_modes"), "150/3/0.03, 240/3/-0.02");

    EXPECT_EQ (ownKeys ("defaults")->size(), 20u);
    EXPECT_EQ (ownKeys ("defaults")->at ("mode_level_rel_piston_db_rest"), "-2..4");
    EXPECT_EQ (*ownKeys ("mic-d112"),
               (KeyMap { { "proximity_strength", "0.7" }, { "proximity_corner_hz", "0" }, { "mic_highpass_hz", "30" },
                         { "mic_presence_eq", "80/1/3, 450/0.8/-5, 4000/0.9/5" }, { "mic_top_corner_hz", "14000" } }));
    EXPECT_EQ (ownKeys ("mic-ribbon")->at ("mic_pattern"), "figure8");
    EXPECT_EQ (ownKeys ("mic-ribbon")->at ("mic_presence_eq"), "none");
    EXPECT_EQ (*ownKeys ("pos-offaxis"),
               (KeyMap { { "mic_distance_m", "0.05" }, { "mic_radial_offset_fraction", "0.5" },
                         { "mic_axis_tilt_deg", "35" } }));
}

// The text is written by a script; the committed copy must be what the script writes.
TEST (CabinetText, CommittedFileIsCurrent)
{
    // The system interpreter first: version-manager shims take seconds to start.
    const std::string python = access ("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
    if (std::system ((python + " --version > /dev/null 2>&1").c_str()) != 0)
        GTEST_SKIP() << "python3 is not available";
    const std::string command = python + " \"" + testing_support::sourcePath ("tools/make_cabinets.py") + "\" --check";
    EXPECT_EQ (std::system (command.c_str()), 0) << "run tools/make_cabinets.py and commit the result";
}
