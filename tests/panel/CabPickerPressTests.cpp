#include "panel/PanelFixture.h"
#include "panel/PickerFixture.h"

#include <string>

namespace
{
using namespace testing_support;
using vantor::Panel;
using vantor::Spot;

using CabPickerPress = PickerTest;

PanelPoint tileCentre (const Panel& panel, const char* box)
{
    for (const auto& tile : panel.tiles())
        if (tile.index == vantor::cabinetIndex (box))
            return centreOf (tile.area);
    ADD_FAILURE() << "no tile for " << box;
    return {};
}

// A click on another cabinet's tile selects it, carries the PanelSetup over and reports
// once; a click on the selected cabinet's tile reports nothing.
TEST_F (CabPickerPress, ClickingATileSelectsItAndReportsOnce)
{
    select ("4x10-classic");
    const auto round = vantor::cabinetIndex ("2x10-round");
    ASSERT_GE (round, 0);

    click (tileCentre (panel(), "2x10-round"));
    EXPECT_EQ (panel().selected, round);
    ASSERT_EQ (finals.size(), 1u);
    EXPECT_EQ (finals[0].look, round);
    EXPECT_EQ (finals[0].setup.back, vantor::ownBack ("4x10-classic")) << "the back the user heard stays";
    EXPECT_EQ (finals[0].setup.micA.model, "md421");
    EXPECT_TRUE (previews.empty());

    const auto tiles = panel().tiles();
    const auto selectedTile = std::find_if (tiles.begin(), tiles.end(), [&] (auto& t) { return t.index == round; });
    click ({ selectedTile->area.x + 2.0f, selectedTile->area.y + 2.0f }); // away from any horn
    EXPECT_EQ (finals.size(), 1u);
}

// With nothing selected yet, a tile click takes the look's horn default and its
// default microphone.
TEST_F (CabPickerPress, FirstTileTakesTheLooksDefaults)
{
    const auto index = vantor::cabinetIndex ("4x10-classic");
    const auto* look = vantor::lookAt (index);
    click (tileCentre (panel(), "4x10-classic"));
    ASSERT_EQ (finals.size(), 1u);
    EXPECT_EQ (finals[0].look, index);
    EXPECT_EQ (finals[0].setup.micA.model, look->defaultMic);
    EXPECT_EQ (finals[0].setup.micA.horn, look->hornOnByDefault);
}

TEST (SetupForCabinet, CarriesBackSpeakerHornAndModelByTheRules)
{
    auto custom = catalogueWithEveryOption();
    custom.looks[0].defaultSpeaker = "dark";
    custom.looks[0].hornOnByDefault = true;
    custom.looks[1].hornOnByDefault = true;
    custom.looks[2].hornOnByDefault = false;
    const vantor::CatalogueScope scope (&custom);
    const auto& looks = custom.looks;

    PanelSetup s;
    s.micA.horn = false;
    auto carried = Panel::setupForCabinet (0, 1, s);
    EXPECT_EQ (carried.back, vantor::ownBack (looks[0].name)) << "the old box's own back";
    EXPECT_EQ (carried.speaker, 1) << "the old box's default speaker";
    EXPECT_FALSE (carried.micA.horn) << "the same horn default leaves the switch alone";
    EXPECT_EQ (carried.micA.model, looks[1].defaultMic);
    EXPECT_FALSE (Panel::setupForCabinet (1, 2, PanelSetup {}).micA.horn) << "another horn default is taken";

    s.back = 2;
    s.speaker = 0;
    s.micA.model = "u47";
    carried = Panel::setupForCabinet (-1, 1, s);
    EXPECT_EQ (carried.back, 2);
    EXPECT_EQ (carried.speaker, 0);
    EXPECT_TRUE (carried.micA.horn) << "no old cabinet: the new look's default";
    EXPECT_EQ (carried.micA.model, "u47");
}

// The position chips: the side of the microphone, or away from its partner near
// the centre; microphone B switched on away from A.
TEST_F (CabPickerPress, PositionChipsPlaceTheMicrophoneOnItsSide)
{
    struct Case
    {
        const char* name;
        int mic, chip;
        float ax, bx;
        bool bOn;
        float x, distance, angle;
        bool bOnAfter;
    };
    const Case cases[] {
        { "CAP at the centre on the right", 0, 0, 0.6f, 0.9f, true, 0.0f, 0.05f, 0.0f, true },
        { "CAP on the left", 1, 0, 0.3f, -0.7f, true, 0.0f, 0.05f, 0.0f, true },
        { "EDGE near the centre, partner right", 0, 1, 0.02f, 0.3f, true, -0.8f, 0.04f, 0.0f, true },
        { "EDGE near the centre, partner left", 0, 1, 0.02f, -0.3f, true, 0.8f, 0.04f, 0.0f, true },
        { "EDGE near the centre, partner off", 0, 1, 0.02f, 0.3f, false, 0.8f, 0.04f, 0.0f, false },
        { "OFF on the left", 0, 2, -0.5f, 0.6f, true, -0.5f, 0.05f, 35.0f, true },
        // B at 0.1 sits within 0.4 of A at -0.2: switched on, it moves to 0.5 first.
        { "OFF on B switched on next to A", 1, 2, -0.2f, 0.1f, false, 0.5f, 0.05f, 35.0f, true },
        { "EDGE on B switched on next to A, at its new x of 1.05", 1, 1, 0.6f, 0.7f, false, 0.8f, 0.04f, 0.0f, true },
    };
    for (const auto& c : cases)
    {
        auto s = twoMicSetup();
        s.micA.x = c.ax;
        s.micB.x = c.bx;
        s.micB.y = 0.2f;
        s.micBOn = c.bOn;
        select ("4x10-classic", s);
        clearReports();
        click (centreOf (panel().positionChipRect (c.mic, c.chip)));
        ASSERT_EQ (finals.size(), 1u) << c.name;
        const auto& after = finals[0].setup;
        const auto& m = c.mic == 0 ? after.micA : after.micB;
        EXPECT_FLOAT_EQ (m.x, c.x) << c.name;
        EXPECT_EQ (m.y, 0.0f) << c.name;
        EXPECT_FLOAT_EQ (m.distance, c.distance) << c.name;
        EXPECT_FLOAT_EQ (m.angle, c.angle) << c.name;
        EXPECT_EQ (after.micBOn, c.bOnAfter) << c.name;
    }
}

TEST_F (CabPickerPress, SwitchingBOnMovesItAwayFromA)
{
    auto s = twoMicSetup();
    s.micA.x = 0.6f;
    s.micB.x = 0.7f;
    s.micBOn = false;
    select ("4x10-classic", s);
    const auto sm57 = std::find (vantor::currentMicIds().begin(), vantor::currentMicIds().end(), "sm57")
                      - vantor::currentMicIds().begin();
    click (centreOf (panel().modelRowRect (1, (int) sm57)));
    ASSERT_EQ (finals.size(), 1u);
    EXPECT_TRUE (finals[0].setup.micBOn);
    EXPECT_FLOAT_EQ (finals[0].setup.micB.x, 1.05f) << "0.7 to the right of A, at most 1.05";
    EXPECT_EQ (finals[0].setup.micB.y, 0.0f);
    EXPECT_EQ (finals[0].setup.micB.model, "sm57");
}

// The model A already uses (empty: the look's default) switches A off while B is
// on; with A alone it stays on and still reports.
TEST_F (CabPickerPress, ClickingTheModelInUseSwitchesTheMicrophoneOffOnlyWithAPartner)
{
    const auto* look = vantor::lookAt (vantor::cabinetIndex ("4x10-classic"));
    const auto& ids = vantor::currentMicIds();
    const int row = (int) (std::find (ids.begin(), ids.end(), look->defaultMic) - ids.begin());
    ASSERT_LT (row, (int) ids.size());

    auto s = twoMicSetup();
    s.micA.model = "";
    select ("4x10-classic", s);
    click (centreOf (panel().modelRowRect (0, row)));
    ASSERT_EQ (finals.size(), 1u);
    EXPECT_FALSE (finals[0].setup.micAOn);

    s.micBOn = false;
    select ("4x10-classic", s);
    clearReports();
    click (centreOf (panel().modelRowRect (0, row)));
    ASSERT_EQ (finals.size(), 1u);
    EXPECT_TRUE (finals[0].setup.micAOn);
    EXPECT_EQ (finals[0].setup.micA.model, look->defaultMic);
}

// Buttons, tabs and chips that switch one value and report it at once.
TEST_F (CabPickerPress, ToggleButtonsTabsAndChipsReportAFinalChange)
{
    auto custom = catalogueWithEveryOption();
    picker->setCatalogue (&custom);
    const vantor::CatalogueScope scope (&custom);

    struct Case
    {
        const char* name;
        std::function<PanelPoint()> where;
        std::function<bool (const PanelSetup&)> changed;
    };
    const Case cases[] {
        { "ALIGN", [&] { return centreOf (panel().alignRect()); }, [] (const PanelSetup& s) { return ! s.align; } },
        { "invert", [&] { return centreOf (panel().invertRect()); }, [] (const PanelSetup& s) { return s.invert; } },
        { "EQ", [&] { return centreOf (panel().eqButtonRect()); }, [] (const PanelSetup& s) { return s.eq.on; } },
        { "back tab 2", [] { return centreOf (vantor::backTabRect (2)); }, [] (const PanelSetup& s) { return s.back == 2; } },
        { "wall tab", [] { return centreOf (vantor::wallTabRect()); }, [] (const PanelSetup& s) { return s.wall; } },
        { "room 1", [] { return centreOf (vantor::roomChipRect (1)); }, [] (const PanelSetup& s) { return s.room == 1; } },
        { "room OFF", [] { return centreOf (vantor::roomChipRect (-1)); }, [] (const PanelSetup& s) { return s.room == -1; } },
        { "speaker 2", [&] { return centreOf (vantor::speakerChipRect (panel().width, 2)); },
          [] (const PanelSetup& s) { return s.speaker == 2; } },
        { "cone", [&] { return centreOf (vantor::speakerChipRect (panel().width, -1)); },
          [] (const PanelSetup& s) { return s.cone; } },
        { "horn chip -6", [&] { return centreOf (panel().hornChipRect (2)); },
          [] (const PanelSetup& s) { return s.micA.horn && s.micA.hornDb == -6.0f; } },
        { "horn chip OFF keeps the level", [&] { return centreOf (panel().hornChipRect (0)); },
          [] (const PanelSetup& s) { return ! s.micA.horn && s.micA.hornDb == -3.0f; } },
    };
    for (const auto& c : cases)
    {
        auto s = twoMicSetup();
        s.micA.hornDb = -3.0f;
        s.room = 0;
        select ("4x10-classic", s);
        clearReports();
        click (c.where());
        ASSERT_EQ (finals.size(), 1u) << c.name;
        EXPECT_TRUE (c.changed (finals[0].setup)) << c.name;
        EXPECT_EQ (panel().setup, finals[0].setup) << c.name;
    }
}

// DEFAULT asks first; a second press resets, a press elsewhere or 3 s disarm it.
TEST_F (CabPickerPress, DefaultNeedsASecondPressWithinThreeSeconds)
{
    auto s = twoMicSetup();
    s.blend = 0.8f;
    select ("4x10-classic", s);
    const auto button = centreOf (panel().defaultRect());
    tick (100.0);

    click (button);
    EXPECT_TRUE (panel().confirmPending);
    EXPECT_TRUE (finals.empty());
    click (button);
    EXPECT_FALSE (panel().confirmPending);
    ASSERT_EQ (finals.size(), 1u);
    const auto* look = vantor::lookAt (vantor::cabinetIndex ("4x10-classic"));
    auto expected = PanelSetup {};
    expected.micA.model = look->defaultMic;
    expected.micA.horn = look->hornOnByDefault;
    EXPECT_EQ (finals[0].setup, expected);
    EXPECT_EQ (panel().selected, vantor::cabinetIndex ("4x10-classic"));

    select ("4x10-classic", s);
    clearReports();
    click (button);
    click (centreOf (panel().alignRect()));
    EXPECT_FALSE (panel().confirmPending) << "a press elsewhere disarms";
    clearReports();
    click (button);
    tick (102.9);
    EXPECT_TRUE (panel().confirmPending);
    tick (103.1);
    EXPECT_FALSE (panel().confirmPending) << "lapsed at the first tick after 3 s";
    click (button);
    EXPECT_TRUE (panel().confirmPending) << "armed again rather than reset";
    EXPECT_TRUE (finals.empty());
}

TEST_F (CabPickerPress, PairButtonPlacesBothMicrophonesThroughItsOwnHook)
{
    auto custom = catalogueWithEveryOption();
    picker->setCatalogue (&custom);
    const vantor::CatalogueScope scope (&custom);
    auto s = twoMicSetup();
    s.micA.x = -0.6f;
    s.shift = 0.4f;
    select ("4x10-classic", s);
    click (centreOf (panel().pairButtonRect()));
    EXPECT_TRUE (finals.empty());
    ASSERT_EQ (placed.size(), 1u);
    const auto& p = placed[0].setup;
    EXPECT_EQ (p.micA.model, "sm57");
    EXPECT_EQ (p.micB.model, "sm57");
    EXPECT_FLOAT_EQ (p.micA.x, -0.25f);
    EXPECT_FLOAT_EQ (p.micB.x, -0.25f);
    EXPECT_FLOAT_EQ (p.micB.angle, 45.0f);
    EXPECT_FLOAT_EQ (p.micA.distance, 0.02f);
    EXPECT_EQ (p.shift, 0.0f);
    EXPECT_EQ (p.blend, 0.5f);
    EXPECT_TRUE (p.micAOn && p.micBOn && p.align && ! p.invert);

    picker->onSetupPlaced = nullptr; // then the ordinary final change carries it
    click (centreOf (panel().pairButtonRect()));
    EXPECT_EQ (finals.size(), 1u);
}

// The popup press is the right button or Ctrl with the left one, over the lower
// band only, and does nothing else.
TEST_F (CabPickerPress, PopupPressOpensTheEqMenuOverTheBandOnly)
{
    select ("4x10-classic");
    const auto eqButton = centreOf (panel().eqButtonRect());
    const auto aboveBand = centreOf (panel().alignRect());
    const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
    const juce::ModifierKeys ctrlLeft (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);

    press (eqButton, right);
    EXPECT_EQ (eqMenus, 1);
    press (eqButton, ctrlLeft);
    EXPECT_EQ (eqMenus, 2);
    EXPECT_FALSE (panel().setup.eq.on) << "a popup press does not press the button under it";
    EXPECT_TRUE (finals.empty());
    press (aboveBand, right);
    EXPECT_EQ (eqMenus, 2);
    EXPECT_TRUE (panel().setup.align);

    picker->setCatalogue (nullptr); // nothing selected
    press (eqButton, right);
    EXPECT_EQ (eqMenus, 2);
}

TEST_F (CabPickerPress, HelpButtonPinsAndClosesTheBox)
{
    select ("4x10-classic");
    const auto button = centreOf (panel().helpButtonRect());
    click (button);
    EXPECT_EQ (panel().helpSpot, 0);
    EXPECT_TRUE (panel().helpPinned);
    click (button);
    EXPECT_EQ (panel().helpSpot, -1);
    EXPECT_TRUE (panel().helpClosed);
    move (button);
    EXPECT_EQ (panel().helpSpot, -1) << "a closed box stays shut while the pointer is still on the button";

    click (button);
    click (centreOf (panel().alignRect()));
    EXPECT_EQ (panel().helpSpot, -1) << "a press elsewhere closes the box";
    EXPECT_FALSE (panel().helpPinned);
}
}
