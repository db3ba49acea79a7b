/*
 * Checks the step that turns text keys into a Cab, together with the small readers it builds on.
 * Numbers are split out of a text first, then grouped into pairs, ranges or triples, and the
 * fields are filled from these groups. Much of the behaviour lies in what happens to incomplete
 * input: a missing key, an empty value and a list that is too short can each lead to a different
 * result, and the tests fix which. The last test makes sure that the reading does not depend on
 * the decimal sign of the process locale.
 */
#include "synth/Cab.h"
#include "synth/CabinetDefinitions.h"

#include "support/CommaLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace vantor::synth;

TEST (CabFromKeys, EmptyMapGivesEveryDefault)
{
    const Cab cab = cabFromKeys ({});
    EXPECT_TRUE (cab.driverXy.empty());
    EXPECT_FALSE (cab.ported);
    EXPECT_FALSE (cab.openBack);
    EXPECT_FALSE (cab.halfBack);
    EXPECT_EQ (cab.fbHz, 45.0);
    EXPECT_EQ (cab.hornLevelDb, 0.0);
    EXPECT_FALSE (cab.hasHorn);
    EXPECT_EQ (cab.micDistanceM, 0.05);
    EXPECT_EQ (cab.lengthMs, 200.0);
    EXPECT_EQ (cab.tailFadeMs, 30.0);
    EXPECT_EQ (cab.firstArrivalS, -1.0);
    EXPECT_EQ (cab.sampleRate, 48000.0);
    EXPECT_EQ (cab.roomAbsorptionHigh, 0.3);
    EXPECT_EQ (cab.coneFloorLowpassHz, 5000.0);
    EXPECT_EQ (cab.coneDecoupleHz, 1200.0);
    EXPECT_TRUE (cab.driverModes.empty());
    EXPECT_TRUE (cab.driverGains.empty());
    // The fallbacks of the reader and the initial values of the struct have to agree, so a default
    // must be changed in both. The numbers above catch a change made to both at once.
    EXPECT_EQ (cab, Cab {});
}

TEST (DefinitionReaders, SplitListReadsEveryToken)
{
    struct Case
    {
        const char* text;
        std::vector<double> numbers;
    };
    // Commas, slashes and spaces all separate, and empty pieces between them vanish. A word counts
    // as the number 0, so "none" gives a list of one and not an empty one; "7x" keeps its leading
    // 7.
    const Case cases[] = {
        { "46, 0.38, 60", { 46, 0.38, 60 } },
        { "300/0.8/-1.5, 900/1/1.5", { 300, 0.8, -1.5, 900, 1, 1.5 } },
        { "none", { 0 } },
        { "  1,,/ 2  ", { 1, 2 } },
        { "", {} },
        { "1e3 7x -.5", { 1000, 7, -0.5 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (splitList (c.text), c.numbers) << c.text;
}

TEST (DefinitionReaders, PairsRangesAndTriples)
{
    const KeyMap keys { { "one", "0.1, 0.2, 0.3" }, { "single", "5" }, { "range", "4..12" }, { "signed", "-1.5..1.5" },
                        { "plain", "7" }, { "empty", "" }, { "five", "1/2/3, 4/5" }, { "none", "none" },
                        { "two", "1/2" } };
    // The third number has no partner and is dropped.
    EXPECT_EQ (pairList (keys, "one"), (std::vector<Point2> { { 0.1, 0.2 } }));
    EXPECT_TRUE (pairList (keys, "single").empty());
    EXPECT_TRUE (pairList (keys, "absent").empty());

    struct RangeCase
    {
        const char* key;
        Range expected;
    };
    // An empty value is read as 0 to 0. Only a key that is absent takes the fallback 3 to 9, and a
    // single number becomes both ends.
    const RangeCase ranges[] = { { "range", { 4, 12 } }, { "signed", { -1.5, 1.5 } }, { "plain", { 7, 7 } },
                                 { "empty", { 0, 0 } }, { "absent", { 3, 9 } } };
    for (const auto& r : ranges)
        EXPECT_EQ (rangeValue (keys, r.key, 3, 9), r.expected) << r.key;

    using Triples = std::vector<std::array<double, 3>>;
    EXPECT_EQ (tripleList (keys, "five"), (Triples { { 1, 2, 3 } }));
    EXPECT_TRUE (tripleList (keys, "two").empty());
    // "none" reads as the single number 0, which is too short for a triple, so the word empties
    // such a list without a rule of its own.
    EXPECT_TRUE (tripleList (keys, "none").empty());
    EXPECT_TRUE (tripleList (keys, "absent").empty());
}

TEST (CabFromKeys, BackFromAlignment)
{
    struct Case
    {
        const char* alignment;
        bool ported, openBack, halfBack;
    };
    // "half" sets openBack as well, so code that asks for openBack alone meets half backs too. The
    // comparison is case-sensitive: "Ported" leaves a closed box.
    const Case cases[] = { { "ported", true, false, false }, { "sealed", false, false, false },
                           { "open", false, true, false },   { "half", false, true, true },
                           { "Ported", false, false, false }, { "", false, false, false } };
    for (const auto& c : cases)
    {
        const Cab cab = cabFromKeys ({ { "alignment", c.alignment } });
        EXPECT_EQ (cab.ported, c.ported) << c.alignment;
        EXPECT_EQ (cab.openBack, c.openBack) << c.alignment;
        EXPECT_EQ (cab.halfBack, c.halfBack) << c.alignment;
    }
}

TEST (CabFromKeys, ListKeysUseOnlyCompleteLists)
{
    // A rear port counts with 0.35 of its area: 100 gives 35, and the default 150 gives 52.5. A
    // front port keeps the full 150.
    EXPECT_EQ (cabFromKeys ({ { "port_face", "rear" }, { "equivalent_port_area_cm2", "100" } }).portAreaCm2, 35.0);
    EXPECT_DOUBLE_EQ (cabFromKeys ({ { "port_face", "rear" } }).portAreaCm2, 52.5);
    EXPECT_EQ (cabFromKeys ({ { "port_face", "front" } }).portAreaCm2, 150.0);

    struct EchoCase
    {
        const char* value;
        int paths;
        double level;
    };
    // The fourth number selects the paths: below 2 gives 1, from 2 to below 7 gives 3, and 7 or
    // more gives 7. Without it there are 3. With only two numbers the whole key is ignored and the
    // level stays 0.
    const EchoCase echoes[] = { { "0.2, 250, 2500", 3, 0.2 }, { "0.2, 250, 2500, 1.5", 1, 0.2 },
                                { "0.2, 250, 2500, 2", 3, 0.2 }, { "0.2, 250, 2500, 6.9", 3, 0.2 },
                                { "0.2, 250, 2500, 7", 7, 0.2 }, { "0.2, 250, 2500, 12", 7, 0.2 },
                                { "0.2, 250", 3, 0.0 } };
    for (const auto& e : echoes)
    {
        const Cab cab = cabFromKeys ({ { "box_echo", e.value } });
        EXPECT_EQ (cab.boxEchoPaths, e.paths) << e.value;
        EXPECT_EQ (cab.boxEchoLevel, e.level) << e.value;
    }

    // Three numbers are one short, so the gain stays 0. With all four, 0 dB becomes a factor of 1,
    // which is why a level of 0 does not mean off.
    EXPECT_EQ (cabFromKeys ({ { "cap_top", "0, 9000, 12000" } }).capTopGain, 0.0);
    const Cab capTop = cabFromKeys ({ { "cap_top", "0, 9000, 12000, 2" } });
    EXPECT_EQ (capTop.capTopGain, 1.0);
    EXPECT_EQ (capTop.capTopPeakQ, 2.0);
    const Cab boxTail = cabFromKeys ({ { "box_tail", "-20, 400, 2000, 15, -6" } });
    // Levels are given in dB and stored as factors: -20 dB is 10^(-20/20) = 0.1. The fifth number
    // is the separate level for an open back.
    EXPECT_NEAR (boxTail.boxTailGain, 0.1, 1e-12);
    EXPECT_NEAR (boxTail.boxTailOpenGain, std::pow (10.0, -6.0 / 20.0), 1e-12);

    // Zero or less counts as not given. The woofer's low-pass steps in if there is one, otherwise
    // 5000 is used.
    EXPECT_EQ (cabFromKeys ({ { "cone_floor_lowpass_hz", "0" }, { "woofer_lowpass_hz", "4200" } }).coneFloorLowpassHz, 4200.0);
    EXPECT_EQ (cabFromKeys ({ { "cone_floor_lowpass_hz", "-3" } }).coneFloorLowpassHz, 5000.0);
    EXPECT_EQ (cabFromKeys ({ { "cone_floor_lowpass_hz", "900" } }).coneFloorLowpassHz, 900.0);
    // The lower end of the break-up range sets where the cone decouples.
    EXPECT_EQ (cabFromKeys ({ { "breakup_hz", "1500..6500" } }).coneDecoupleHz, 1500.0);
    // A single absorption value serves the high frequencies too, in place of their default 0.3.
    EXPECT_EQ (cabFromKeys ({ { "room_absorption", "0.6" } }).roomAbsorptionHigh, 0.6);

    EXPECT_EQ (cabFromKeys ({ { "driver_xy", "0.1, 0.2, 0.3" } }).driverXy, (std::vector<Point2> { { 0.1, 0.2 } }));
    EXPECT_TRUE (cabFromKeys ({ { "driver_xy", "0.1" } }).driverXy.empty());

    EXPECT_TRUE (cabFromKeys ({ { "mic_presence_eq", "none" } }).micPresenceEq.empty());
    EXPECT_TRUE (cabFromKeys ({ { "mic_presence_eq", "1, 2" } }).micPresenceEq.empty());
    EXPECT_EQ (cabFromKeys ({ { "mic_presence_eq", "1, 2, 3, 4, 5" } }).micPresenceEq,
               (std::vector<PeakBand> { { 1, 2, 3 } }));
    // The bands of top_eq are appended after those of body_eq, in that order.
    EXPECT_EQ (cabFromKeys ({ { "body_eq", "300/0.8/-1.5" }, { "top_eq", "5000/1/2" } }).bodyEq,
               (std::vector<PeakBand> { { 300, 0.8, -1.5 }, { 5000, 1, 2 } }));
    // A cavity_modes key without a complete triple does not block the list per chamber; the next
    // check shows the same with the key absent.
    for (const char* own : { "", "1/2" })
        EXPECT_EQ (cabFromKeys ({ { "cavity_modes", own }, { "cavity_modes_per_chamber", "290/5/0.1" } }).cavityModes,
                   (std::vector<Resonance> { { 290, 5, 0.1 } }));
    EXPECT_EQ (cabFromKeys ({ { "cavity_modes_per_chamber", "290/5/0.1" } }).cavityModes.size(), 1u);
}

// A short `ts` or `chamber` keeps the defaults of the items it does not give.
TEST (CabFromKeys, ShortDriverAndChamberListsKeepTheirDefaults)
{
    const Cab shortTs = cabFromKeys ({ { "ts", "52, 0.62" }, { "chamber", "110" }, { "baffle", "0.7" } });
    EXPECT_EQ (shortTs.driverFsHz, 52.0);
    EXPECT_EQ (shortTs.driverQts, 0.62);
    // Vas is the third number of `ts` and was not given, so it stays at 30 while the first two are
    // taken.
    EXPECT_EQ (shortTs.driverVasL, 30.0);
    EXPECT_EQ (shortTs.chamberVolumeL, 110.0);
    EXPECT_EQ (shortTs.chamberDrivers, 1.0);
    EXPECT_EQ (shortTs.chamberCount, 1.0);
    EXPECT_EQ (shortTs.baffleWidthM, 0.7);
    EXPECT_EQ (shortTs.baffleHeightM, 0.6);
    EXPECT_EQ (shortTs.baffleDepthM, 0.4);

    // Separators alone hold no numbers, so both keys act as if they gave nothing.
    const Cab noNumbers = cabFromKeys ({ { "ts", "," }, { "chamber", " / " } });
    EXPECT_EQ (noNumbers.driverFsHz, 50.0);
    EXPECT_EQ (noNumbers.chamberVolumeL, 60.0);
}

TEST (CabFromKeys, HornPresenceAndLevel)
{
    const Cab absent = cabFromKeys ({ { "horn", "absent" }, { "horn_xy", "0.1/0.2" } });
    // "absent" wins over a given position, and the position is not even stored.
    EXPECT_FALSE (absent.hasHorn);
    EXPECT_EQ (absent.hornX, 0.0);
    EXPECT_EQ (absent.hornY, 0.0);
    EXPECT_FALSE (cabFromKeys ({ { "horn", "present" } }).hasHorn);
    const Cab given = cabFromKeys ({ { "horn", "yes" }, { "horn_xy", "0.1/0.2, 0.3/0.4" } });
    EXPECT_TRUE (given.hasHorn);
    // One horn has one place, so the second pair is ignored.
    EXPECT_EQ (given.hornX, 0.1);
    EXPECT_EQ (given.hornY, 0.2);

    const Cab empty = cabFromKeys ({ { "horn_at_mic_db", "" } });
    EXPECT_TRUE (empty.hornAtMicGiven);
    // An empty value means -10 here, not the 0 that a plain number reading would give, and the
    // level still counts as given at the microphone.
    EXPECT_EQ (empty.hornLevelDb, -10.0);
    EXPECT_EQ (cabFromKeys ({ { "horn_at_mic_db", "-12" } }).hornLevelDb, -12.0);
    const Cab attenuated = cabFromKeys ({ { "horn_attenuator_db", "0" } });
    EXPECT_FALSE (attenuated.hornAtMicGiven);
    // The attenuator's value is not the level itself: 0 comes out as 6.
    EXPECT_EQ (attenuated.hornLevelDb, 6.0);
}

TEST (CabFromKeys, MicrophonePlaceAndItsSectionCopy)
{
    const Cab cab = cabFromKeys ({ { "mic_distance_m", "" }, { "mic_distance_from_cap_plane_m", "0.3" },
                                   { "mic_radial_offset_fraction", "0.8" }, { "mic_axis_tilt_deg", "35" },
                                   { "mic_pattern", "figure8" }, { "proximity_strength", "not a number" } });
    // An empty mic_distance_m counts as not given, so the distance from the cap plane is used. The
    // last check of this test shows that a filled one has priority.
    EXPECT_EQ (cab.micDistanceM, 0.3);
    EXPECT_EQ (cab.sectionDistanceM, 0.3);
    EXPECT_EQ (cab.micX, 0.8);
    // The section fields keep a second copy of the place. cabForMic later moves micX but leaves
    // this one.
    EXPECT_EQ (cab.sectionOffset, 0.8);
    EXPECT_EQ (cab.sectionTiltDeg, 35.0);
    EXPECT_EQ (cab.micY, 0.0);
    EXPECT_TRUE (cab.figure8);
    // Text that holds no number reads as 0.
    EXPECT_EQ (cab.proximityStrength, 0.0);
    EXPECT_EQ (cabFromKeys ({ { "mic_distance_m", "0.04" }, { "mic_distance_from_cap_plane_m", "0.3" } }).micDistanceM, 0.04);
}

TEST (CabFromKeys, BuiltInDefaultBoxReadsTheSameUnderACommaLocale)
{
    // Sections are resolved before the locale changes, so the second reading below tests
    // cabFromKeys alone.
    const KeyMap keys = resolveSection (loadDefinitions(), "4x10-classic cap");
    const Cab reference = cabFromKeys (keys);
    EXPECT_EQ (reference.driverQts, 0.62);
    EXPECT_EQ (reference.baffleDepthM, 0.41);
    EXPECT_EQ (reference.micPresenceEq, (std::vector<PeakBand> { { 4500, 0.8, 3.5 } }));
    ASSERT_EQ (reference.driverModes.size(), 4u);

    CommaLocale comma;
    if (! comma.active())
        GTEST_SKIP() << "no comma-decimal locale can be made here";
    EXPECT_EQ (std::atof ("0.62"), 0.0); // the process locale really reads "0.62" as 0
    // Compares the whole Cab, so a single value cut at its decimal point would fail here.
    EXPECT_EQ (cabFromKeys (keys), reference);
}
