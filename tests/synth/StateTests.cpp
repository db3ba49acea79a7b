/*
 * Checks how State compares and copies, and how stateForSetup turns a look index and a PanelSetup
 * into a State. The first tests start from defaultState(), change copies of it and compare with
 * ==, so they rest on that operator looking at the fields one by one. The later ones fill a setup,
 * convert it and look at single fields of the result. The tests share no state, so they can run in
 * any order.
 */
#include "synth/PanelSetup.h"
#include "synth/State.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using vantor::State;

TEST (State, MemberDefaultsDifferFromTheDefaultSetting)
{
    const State member;
    const State preset = vantor::defaultState();
    EXPECT_NE (member, preset);
    EXPECT_NE (member.box, preset.box);
    EXPECT_NE (member.back, preset.back);
    EXPECT_NE (member.micA.model, preset.micA.model);
    EXPECT_NE (member.micB.on, preset.micB.on);
    EXPECT_NE (member.blend, preset.blend);
    EXPECT_EQ (preset.box, "4x10-classic");
    EXPECT_EQ (preset.back, 1);
    EXPECT_EQ (preset.micB.model, "u47");
    EXPECT_EQ (preset.eq, vantor::EqBlock {});
}

TEST (State, SignedZerosAreEqualAndNanEqualsNothing)
{
    State a = vantor::defaultState();
    State b = a;
    // IEEE comparison gives 0.0 == -0.0 though their bits differ, so equality over raw bytes would
    // fail here.
    a.shift = 0.0;
    b.shift = -0.0;
    EXPECT_EQ (a, b);

    State nan = vantor::defaultState();
    nan.eq.bells[2].q = std::numeric_limits<double>::quiet_NaN();
    // Both sides are the same object, so a shortcut that compares addresses first would give true.
    // A NaN in one nested band has to make the whole state unequal.
    EXPECT_FALSE (nan == nan);
    EXPECT_FALSE (nan == vantor::defaultState());
}

TEST (State, EveryFieldTakesPartInEquality)
{
    const State base = vantor::defaultState();
    // Each edit must set a value other than the one in defaultState(), or its check fails. A new
    // field is covered only once it has an edit here.
    const std::vector<std::function<void (State&)>> edits {
        [] (State& s) { s.box = "4x10-round"; },        [] (State& s) { s.back = 2; },
        [] (State& s) { s.speaker = "x"; },             [] (State& s) { s.wall = true; },
        [] (State& s) { s.cone = "paper"; },            [] (State& s) { s.room = "hall"; },
        [] (State& s) { s.horn = false; },              [] (State& s) { s.hornDb = -3; },
        [] (State& s) { s.micA.angle = 10; },           [] (State& s) { s.micB.distance = 0.5; },
        [] (State& s) { s.blend = 0.5; },               [] (State& s) { s.align = false; },
        [] (State& s) { s.invert = true; },             [] (State& s) { s.shift = 0.1; },
        [] (State& s) { s.eq.lowPassSlope = 24; },      [] (State& s) { s.eq.bells[1].db = 1; },
    };
    for (size_t i = 0; i < edits.size(); ++i)
    {
        State changed = base;
        edits[i] (changed);
        EXPECT_NE (changed, base) << "edit " << i;
    }
}

TEST (State, SelfAssignmentKeepsEveryField)
{
    State s = vantor::defaultState();
    State& alias = s;
    s = alias;
    EXPECT_EQ (s, vantor::defaultState());
}

TEST (StateForSetup, WidensSinglePrecisionSoItNeverEqualsTheDefault)
{
    vantor::PanelSetup setup;
    setup.micA = { -0.3f, 0.0f, 0.05f, true, "md421", 0.0f, 0.0f };
    setup.micB = { -0.65f, 0.0f, 0.12f, true, "u47", 0.0f, 0.0f };
    setup.micBOn = true;
    setup.blend = 0.35f;
    setup.back = 1;
    const State s = vantor::app::stateForSetup (3, setup);
    EXPECT_EQ (s.box, "4x10-classic");
    EXPECT_EQ (s.micA.x, static_cast<double> (-0.3f));
    // Float to double is exact, so the rounding already in -0.3f stays: the result is
    // -0.30000001192092896, not the double nearest to -0.3.
    EXPECT_EQ (s.micA.x, -0.30000001192092896);
    EXPECT_NE (s, vantor::defaultState());
}

TEST (StateForSetup, ReadsHornFromTheFirstRecordOnly)
{
    vantor::PanelSetup setup;
    setup.micA.horn = false;
    setup.micA.hornDb = -6.0f;
    setup.micB.horn = true;
    setup.micB.hornDb = -1.0f;
    const State s = vantor::app::stateForSetup (0, setup);
    EXPECT_FALSE (s.horn);
    EXPECT_EQ (s.hornDb, -6.0);
}

TEST (StateForSetup, NamesTheCatalogueDoesNotListStayEmpty)
{
    vantor::PanelSetup setup;
    setup.speaker = 3;
    setup.room = 0;
    setup.cone = true;
    const State s = vantor::app::stateForSetup (1, setup);
    EXPECT_TRUE (s.speaker.empty());
    EXPECT_TRUE (s.room.empty());
    EXPECT_TRUE (s.cone.empty());
}

TEST (StateForSetup, LookIndexOutsideTheCatalogueGivesNoBox)
{
    // 28 has to lie outside, so a catalogue that grows to reach that index fails here.
    for (int index : { -1, 28, 1000 })
        EXPECT_TRUE (vantor::app::stateForSetup (index, {}).box.empty()) << index;
}
