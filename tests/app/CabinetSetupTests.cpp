/*
 * Checks the conversion between the cabinet state and the setup the panel shows, whose numbers are
 * floats. One test edits a default state, converts it with setupFromState, compares the fields and
 * goes back through stateForSetup. The other feeds in names such as "no-such-box" and expects an
 * index of -1.
 */
#include "app/CabinetSetup.h"

#include "synth/Catalogue.h"

#include <gtest/gtest.h>

using vantor::app::setupFromState;

TEST (CabinetSetup, ShowsTheStateOnThePanelInSinglePrecision)
{
    auto s = vantor::defaultState();
    s.back = 3;
    s.wall = true;
    s.horn = false;
    s.hornDb = -6.0;
    s.micA.angle = 30.0;
    s.micB.on = false;
    s.micB.model = "";
    s.blend = 0.1;
    s.invert = true;
    s.shift = -0.4;
    s.eq.on = true;
    s.eq.highPassHz = 80.0;

    const auto shown = setupFromState (s);
    EXPECT_EQ (shown.cabinetIndex, vantor::cabinetIndex ("4x10-classic"));
    const auto& p = shown.setup;
    EXPECT_EQ (p.micA.x, -0.3f);
    EXPECT_EQ (p.micA.distance, 0.05f);
    EXPECT_EQ (p.micA.angle, 30.0f);
    EXPECT_EQ (p.micA.model, "md421");
    EXPECT_EQ (p.micB.x, -0.65f);
    EXPECT_EQ (p.micB.model, "");
    // The state has one horn switch and one level, the setup has both per microphone, so the two
    // microphones must carry the same values.
    for (const auto* mic : { &p.micA, &p.micB })
    {
        EXPECT_FALSE (mic->horn);
        EXPECT_EQ (mic->hornDb, -6.0f);
    }
    EXPECT_TRUE (p.micAOn);
    EXPECT_FALSE (p.micBOn);
    EXPECT_EQ (p.blend, 0.1f);
    EXPECT_EQ (p.shift, -0.4f);
    EXPECT_TRUE (p.align);
    EXPECT_TRUE (p.invert);
    EXPECT_EQ (p.back, 3);
    EXPECT_TRUE (p.wall);
    EXPECT_FALSE (p.cone);
    EXPECT_EQ (p.speaker, -1); // empty: the box's own
    EXPECT_EQ (p.room, -1);
    EXPECT_EQ (p.eq, s.eq);

    // And back: the panel's setting stands for the same State, up to single precision.
    const auto back = vantor::app::stateForSetup (shown.cabinetIndex, p);
    EXPECT_EQ (back.box, s.box);
    // Rounding a value near 0.65 to float moves it by at most about 3e-8, so 1e-7 is enough.
    EXPECT_NEAR (back.micB.x, s.micB.x, 1e-7);
    EXPECT_EQ (back.eq, s.eq);
}

TEST (CabinetSetup, NamesTheCatalogueDoesNotKnowGiveMinusOne)
{
    auto s = vantor::defaultState();
    s.box = "no-such-box";
    s.speaker = "no-such-speaker";
    s.room = "hall";
    s.cone = "paper";
    const auto shown = setupFromState (s);
    EXPECT_EQ (shown.cabinetIndex, -1);
    EXPECT_EQ (shown.setup.speaker, -1);
    EXPECT_EQ (shown.setup.room, -1);
    // The cone is a flag here, not an index: "paper" turns it on.
    EXPECT_TRUE (shown.setup.cone);
}
