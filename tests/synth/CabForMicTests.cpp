/*
 * Checks how a box name and a microphone setting become the Cab that the render uses. The
 * definitions are layered, box first, then speaker and cone, then room, with later layers
 * replacing keys of earlier ones; after that the choices of the setting, such as back, horn, wall
 * and microphone place, are applied. Short definition texts written in the tests isolate single
 * rules, while the built-in definitions and the panel catalogue show that real boxes come out
 * whole. Most tests start from one default setting and change a field or two.
 */
#include "synth/CabForMic.h"
#include "synth/Catalogue.h"
#include "synth/State.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vantor;
using namespace vantor::synth;

namespace
{
// Microphone A of the "Default" setting.
MicSpec defaultSpec()
{
    MicSpec spec;
    spec.x = -0.3;
    spec.y = 0.0;
    spec.distance = 0.05;
    spec.horn = true;
    spec.model = "md421";
    // Asks for a ported box. Tests that want the box's own back pass -1 through withBack, or the
    // conversion to a port would mix with what they check.
    spec.back = 1;
    return spec;
}

// Works on its own copy, so the caller's setting stays as it was.
MicSpec withBack (MicSpec spec, int back)
{
    spec.back = back;
    return spec;
}

// The fields are listed by hand, so a number newly added to Cab is not checked until it is entered
// here too.
bool allFinite (const Cab& c)
{
    bool ok = true;
    // Keeps the first failure: once ok is false, later finite values cannot set it back.
    auto check = [&ok] (double v) { ok = ok && std::isfinite (v); };
    for (double v : { c.effectiveRadiusM, c.coneDepthFraction, c.baffleWidthM, c.baffleHeightM, c.openBackLowpassHz,
                      c.openBackLoss, c.halfBackClosedFraction, c.halfBackQ, c.backWallM, c.backWallReflection,
                      c.openBackCavityShare, c.boxQFactor, c.openQFactor, c.boxEchoLevel, c.boxEchoHighpassHz,
                      c.boxEchoLowpassHz, c.driverFsHz, c.driverQts, c.driverVasL, c.chamberVolumeL, c.chamberDrivers,
                      c.chamberCount, c.fbHz, c.portLossQ, c.coneFixedMassFraction, c.coilCornerHz,
                      c.proximityStrength, c.proximityCornerHz, c.micTopCornerHz, c.baffleDepthM, c.portX, c.portY,
                      c.portAreaCm2, c.portLeakageLowpassHz, c.wooferLowpassHz, c.wooferEnvelopeQ, c.coneDecoupleHz,
                      c.wooferLowpassSecondHz, c.wooferLowpassSecondQ, c.capTopGain, c.capTopHighpassHz,
                      c.capTopPeakHz, c.capTopPeakQ, c.topTailGain, c.topTailHighpassHz, c.topTailDecayMs,
                      c.boxTailGain, c.boxTailOpenGain, c.boxTailHighpassHz, c.boxTailLowpassHz, c.boxTailDecayMs,
                      c.coneDecoupleFloor, c.coneFloorJitterMs, c.coneFloorLowpassHz, c.hornX, c.hornY,
                      c.hornCrossoverHz, c.hornFilterQ, c.hornLevelDb, c.hornLowpassHz, c.hornExtraDepthM,
                      c.diffractionTotalDb, c.diffractionLowpassHz, c.micHighpassHz, c.micHighpassQ, c.micLowpassHz,
                      c.proximityShelfHz, c.proximityGainAt50mmDb, c.proximityMaxDb, c.micExtraLossDb, c.micOffAxisDb,
                      c.micOffAxisHz, c.micDistanceM, c.micX, c.micY, c.micAngleDeg, c.sectionDistanceM,
                      c.sectionOffset, c.sectionTiltDeg, c.baffleStepDepthDb, c.floorGapM, c.floorReflection,
                      c.roomWidthM, c.roomLengthM, c.roomHeightM, c.roomBackM, c.roomSideM, c.roomAbsorption,
                      c.roomAbsorptionHigh, c.roomTail, c.lengthMs, c.tailFadeMs, c.firstArrivalS, c.sampleRate })
        check (v);
    for (const auto& p : c.driverXy)
        check (p.x), check (p.y);
    for (const auto& modes : c.driverModes)
        for (const auto& m : modes)
            check (m.hz), check (m.q), check (m.amplitude), check (m.angularPhase), check (m.radialPhase),
                check (m.asymmetry);
    for (double g : c.driverGains)
        check (g);
    // Pointers let one loop walk several vectors without copying them, which works as long as they
    // all have the same type.
    for (const auto* bands : { &c.bodyEq, &c.hornResponseEq, &c.micPresenceEq })
        for (const auto& b : *bands)
            check (b.hz), check (b.q), check (b.db);
    for (const auto* modes : { &c.cavityModes, &c.panelModes })
        for (const auto& m : *modes)
            check (m.hz), check (m.q), check (m.amplitude);
    return ok;
}
}

TEST (CabForMic, DefaultSettingMakesTheSealedBoxPorted)
{
    const Cab cab = cabForMic (loadDefinitions(), "4x10-classic", defaultSpec(), 48000.0);
    EXPECT_TRUE (cab.ported);
    EXPECT_FALSE (cab.openBack);
    EXPECT_FALSE (cab.portRear);
    EXPECT_EQ (cab.portX, 0.0);
    EXPECT_NEAR (cab.portY, -0.285, 1e-12);
    // Lies inside the 35 to 55 Hz limits that the next test checks, so this value shows the tuning
    // rule itself and not its clamp.
    EXPECT_NEAR (cab.fbHz, 44.2, 1e-12);
    EXPECT_EQ (cab.driverXy.size(), 4u);
    EXPECT_EQ (cab.micX, -0.3);
    EXPECT_EQ (cab.micDistanceM, 0.05);
    // Equals the distance of the setting, which here is the same as in the definitions, so the two
    // sources cannot be told apart by this line.
    EXPECT_EQ (cab.sectionDistanceM, 0.05);
    EXPECT_EQ (cab.sampleRate, 48000.0);
    EXPECT_TRUE (cab.hasHorn);
    // The horn level of this box with no extra change from the setting; HornSwitchAndLevel adds -6
    // to it.
    EXPECT_EQ (cab.hornLevelDb, -10.0);
    EXPECT_EQ (cab.backWallM, 0.0);
    // Half of the 200 ms that an empty key map gives.
    EXPECT_EQ (cab.lengthMs, 100.0);

    // The place the definitions give stays in the section fields.
    MicSpec edge = defaultSpec();
    edge.x = 0.8;
    edge.angle = 20;
    const Cab moved = cabForMic (loadDefinitions(), "4x10-classic", edge, 96000.0);
    EXPECT_EQ (moved.micX, 0.8);
    EXPECT_EQ (moved.micAngleDeg, 20.0);
    // Offset and tilt stay 0 although the microphone moved to 0.8 and 20 degrees. Only micX and
    // micAngleDeg follow the setting.
    EXPECT_EQ (moved.sectionOffset, 0.0);
    EXPECT_EQ (moved.sectionTiltDeg, 0.0);
    EXPECT_EQ (moved.sampleRate, 96000.0);
}

TEST (CabForMic, PortedConversionClampsTheTuning)
{
    // A box called "low" is read from the section "low cap". The first number of `ts` is the
    // driver's resonance, 30 Hz in one box and 80 Hz in the others, far enough out to reach either
    // limit.
    Definitions d = parseDefinitions ("[low cap]\nts = 30, 0.4, 100\nbaffle = 0.5, 0.8\n"
                                      "[high cap]\nts = 80, 0.4, 10\n"
                                      "[given cap]\nts = 80, 0.4, 10\nfb_hz =\nequivalent_port_xy = \n");
    const Cab low = cabForMic (d, "low", withBack (defaultSpec(), 1), 48000.0);
    EXPECT_EQ (low.fbHz, 35.0);
    // The port goes 0.045 m above the lower edge: the baffle is 0.8 m high, its edge at -0.4, and
    // -0.4 + 0.045 = -0.355.
    EXPECT_NEAR (low.portY, -0.355, 1e-12);
    EXPECT_EQ (cabForMic (d, "high", withBack (defaultSpec(), 1), 48000.0).fbHz, 55.0);
    // Keys present with empty values count as given: the code defaults stay.
    const Cab given = cabForMic (d, "given", withBack (defaultSpec(), 1), 48000.0);
    // 45 is the default of Cab. Had the conversion treated the empty key as missing, this box
    // would get 55 like "high", which has the same driver.
    EXPECT_EQ (given.fbHz, 45.0);
    EXPECT_EQ (given.portY, 0.0);
}

TEST (CabForMic, BackChoices)
{
    const auto& d = loadDefinitions();
    struct Case
    {
        int back;
        bool ported, openBack, halfBack;
    };
    // "1x12-round" is ported by its own alignment.
    const Case cases[] = { { -1, true, false, false }, { 0, false, false, false }, { 1, true, false, false },
                           { 2, false, true, false },  { 3, false, true, true },   { 7, true, false, false } };
    // Reference with the back left alone. The rows -1, 1 and 7 must equal it in full: a box that
    // already has a port is not converted again, and a number outside the known choices acts like
    // -1.
    const Cab own = cabForMic (d, "1x12-round", withBack (defaultSpec(), -1), 48000.0);
    for (const auto& c : cases)
    {
        const Cab cab = cabForMic (d, "1x12-round", withBack (defaultSpec(), c.back), 48000.0);
        EXPECT_EQ (cab.ported, c.ported) << c.back;
        EXPECT_EQ (cab.openBack, c.openBack) << c.back;
        EXPECT_EQ (cab.halfBack, c.halfBack) << c.back;
        if (c.ported)
        {
            EXPECT_EQ (cab, own) << c.back; // its own port and tuning stay
        }
    }
    EXPECT_EQ (own.fbHz, 43.0);
    // The conversion of a sealed box puts the port at x = 0, so 0.17 shows that the box's own port
    // was kept.
    EXPECT_EQ (own.portX, 0.17);

    // A rear-ported box made ported keeps its own port.
    EXPECT_TRUE (cabForMic (d, "4x6-neo", withBack (defaultSpec(), 1), 48000.0).portRear);
}

TEST (CabForMic, HornSwitchAndLevel)
{
    const auto& d = loadDefinitions();
    for (const auto& look : panelCatalogue().looks)
    {
        MicSpec spec = defaultSpec();
        spec.horn = false;
        EXPECT_FALSE (cabForMic (d, look.name, spec, 48000.0).hasHorn) << look.name;
        // Switching the horn on cannot add one to a box that has none, so the result has to follow
        // the catalogue.
        spec.horn = true;
        EXPECT_EQ (cabForMic (d, look.name, spec, 48000.0).hasHorn, look.hasHorn) << look.name;
    }
    MicSpec quieter = defaultSpec();
    quieter.hornDb = -6;
    // The setting's level is added to the box's own: -10 + -6 = -16.
    EXPECT_EQ (cabForMic (d, "4x10-classic", quieter, 48000.0).hornLevelDb, -16.0);
}

TEST (CabForMic, LayersAndWall)
{
    const auto& d = loadDefinitions();
    // An unknown name is no error. It gives a Cab without drivers, so callers have to expect empty
    // lists.
    const Cab unknown = cabForMic (d, "no-such-box", defaultSpec(), 48000.0);
    EXPECT_TRUE (unknown.driverXy.empty());
    EXPECT_TRUE (unknown.driverModes.empty());

    MicSpec ribbon = defaultSpec();
    ribbon.model = "ribbon";
    const Cab r = cabForMic (d, "4x10-classic", ribbon, 48000.0);
    EXPECT_TRUE (r.figure8);
    EXPECT_TRUE (r.micPresenceEq.empty());
    EXPECT_EQ (r.micTopCornerHz, 9000.0);
    // An empty model keeps the box's own microphone.
    MicSpec own = defaultSpec();
    own.model.clear();
    // With the model "md421" the microphone layer would take part; cleared, the value comes from
    // the box.
    EXPECT_EQ (cabForMic (d, "8x10-classic", own, 48000.0).micHighpassHz, 40.0);

    // Built-in boxes set no back wall and no room: the wall switch changes nothing.
    MicSpec wall = defaultSpec();
    wall.wall = true;
    EXPECT_EQ (cabForMic (d, "4x10-classic", wall, 48000.0), cabForMic (d, "4x10-classic", defaultSpec(), 48000.0));

    // Each section sets a different fb_hz, so the tuning in the result tells which layer had the
    // last word.
    const auto layered = parseDefinitions ("[box cap]\nback_wall_m = 0.3\nspeaker_name = ten\nfb_hz = 40\n"
                                           "[speaker-ten-paper]\nfb_hz = 41\n"
                                           "[speaker--paper]\nfb_hz = 42\n"
                                           "[speaker-other]\nfb_hz = 43\nroom_width_m = 4\n"
                                           "[speaker-other-paper]\nfb_hz = 44\n"
                                           "[room-studio]\nfb_hz = 45\n"
                                           "[bare cap]\nbaffle = 0.5\n");
    MicSpec spec = withBack (defaultSpec(), -1);
    // Leaves the microphone layer out, so that box, speaker, cone and room are the only sources.
    spec.model.clear();
    spec.cone = "paper";
    EXPECT_EQ (cabForMic (layered, "box", spec, 48000.0).fbHz, 41.0); // the box's own speaker
    EXPECT_EQ (cabForMic (layered, "bare", spec, 48000.0).fbHz, 42.0); // no speaker: "speaker-" "-" cone
    spec.speaker = "other";
    // The speaker of the setting replaces the box's speaker_name, and with the cone "paper" the
    // section "speaker-other-paper" decides.
    EXPECT_EQ (cabForMic (layered, "box", spec, 48000.0).fbHz, 44.0);
    spec.room = "studio";
    // The room comes after the speaker, so its 45 wins over 44.
    EXPECT_EQ (cabForMic (layered, "box", spec, 48000.0).fbHz, 45.0);

    // Without a room the wall is the definitions' reflection while switched on; in a
    // room it moves the room's back wall.
    MicSpec plain = withBack (defaultSpec(), -1);
    plain.model.clear();
    // The box gives 0.3, but with the switch off the wall is removed.
    EXPECT_EQ (cabForMic (layered, "box", plain, 48000.0).backWallM, 0.0);
    plain.wall = true;
    EXPECT_EQ (cabForMic (layered, "box", plain, 48000.0).backWallM, 0.3);
    // No cone is chosen here, so the plain "speaker-other" section applies. Its room_width_m makes
    // a room, and the 0.3 moves from backWallM to roomBackM.
    plain.speaker = "other";
    const Cab inRoom = cabForMic (layered, "box", plain, 48000.0);
    EXPECT_EQ (inRoom.backWallM, 0.0);
    EXPECT_EQ (inRoom.roomBackM, 0.3);
}

// Every box, with every back, the horn on and off and every microphone, gives a Cab
// the render can use.
TEST (CabForMic, EveryBuiltInCombinationIsFinite)
{
    const auto& d = loadDefinitions();
    const auto& catalogue = panelCatalogue();
    for (const auto& look : catalogue.looks)
        for (int back : { -1, 0, 1, 2, 3 })
            for (bool horn : { true, false })
                for (const auto& mic : catalogue.micIds)
                {
                    MicSpec spec = defaultSpec();
                    spec.back = back;
                    spec.horn = horn;
                    spec.model = mic;
                    spec.hornDb = -6;
                    const Cab cab = cabForMic (d, look.name, spec, 48000.0);
                    // Names the combination in a failure, for example "4x10-classic back 1 ribbon
                    // horn".
                    SCOPED_TRACE (look.name + " back " + std::to_string (back) + " " + mic + (horn ? " horn" : ""));
                    ASSERT_TRUE (allFinite (cab));
                    // Positions, modes and gains belong together by driver index, so the three
                    // lists need the same length.
                    ASSERT_EQ (cab.driverXy.size(), look.drivers.size());
                    ASSERT_EQ (cab.driverModes.size(), look.drivers.size());
                    ASSERT_EQ (cab.driverGains.size(), look.drivers.size());
                    EXPECT_EQ (cab.hasHorn, horn && look.hasHorn);
                    EXPECT_EQ (cab.figure8, mic == "ribbon");
                    // Back 1 always gives a port, -1 only if the box has one by itself, and 0, 2
                    // and 3 never.
                    EXPECT_EQ (cab.ported, back == 1 || (back == -1 && ownBack (look.name) == 1));
                    // Denominators of the model stay away from zero.
                    EXPECT_GT (cab.driverFsHz, 0.0);
                    EXPECT_GT (cab.driverQts, 0.0);
                    // The closed-box alignment divides the drivers' compliance volume by this one.
                    EXPECT_GT (cab.chamberVolumeL, 0.0);
                    EXPECT_GT (cab.fbHz, 0.0);
                    EXPECT_GT (cab.baffleDepthM, 0.0);
                    EXPECT_GT (cab.effectiveRadiusM, 0.0);
                }
}
