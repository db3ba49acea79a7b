/*
 * Feeds saved workspace texts to a main component and checks the live setting, the registers, the
 * header and the panel that result. The texts are built as trees from the same snapshots the
 * component's registers hold, then damaged or altered where a test needs it. Register slots are
 * turned back into states for comparison. Tests that look at the response curve call settle first.
 */
#include "MainComponentFixture.h"

#include "presets/CabinetSnapshot.h"
#include "presets/PresetText.h"
#include "synth/Catalogue.h"

#include <map>

using namespace main_testing;
using vantor::app::cabinetSnapshot;
using vantor::app::stateOfSnapshot;

using WorkspaceThreaded = MainFixture;

namespace
{
// Differs from the Default in the blend alone, so one number tells which setting ended up in which
// register.
State blended (double blend)
{
    auto s = vantor::defaultState();
    s.blend = blend;
    return s;
}

// A saved workspace: the live setting, the playing register and the other registers'
// settings by index.
juce::String workspaceText (const State& live, int active, const std::map<int, State>& registers, int schema = 1)
{
    juce::ValueTree root ("Workspace");
    root.setProperty ("schema", schema, nullptr);
    root.setProperty ("count", 4, nullptr);
    root.setProperty ("active", active, nullptr);
    juce::ValueTree liveTree ("Live");
    liveTree.appendChild (cabinetSnapshot (live), nullptr);
    root.appendChild (liveTree, nullptr);
    juce::ValueTree snaps ("Snaps");
    // All four registers get an element, and one missing from the map stays without a child. With
    // entries for 0 and 2, elements 1 and 3 are written empty.
    for (int i = 0; i < 4; ++i)
    {
        juce::ValueTree snap ("Snap");
        snap.setProperty ("i", i, nullptr);
        if (const auto found = registers.find (i); found != registers.end())
            snap.appendChild (cabinetSnapshot (found->second), nullptr);
        snaps.appendChild (snap, nullptr);
    }
    root.appendChild (snaps, nullptr);
    return root.createXml()->toString();
}

// Gives nullopt for an empty slot, so a test can tell it from a register that holds the Default.
std::optional<State> registerState (const MainComponent& main, int i)
{
    const auto& slot = main.compareHistory().slotOf (i);
    if (! slot)
        return std::nullopt;
    return stateOfSnapshot (*slot, &vantor::panelCatalogue());
}

// Undo is checked for each register as well as its slot, since a register without a setting could
// still have history.
void expectDefaultWithEmptyRegisters (const MainComponent& main)
{
    EXPECT_EQ (main.currentState(), vantor::defaultState());
    EXPECT_EQ (main.compareHistory().playingRegister(), 0);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FALSE (main.compareHistory().slotOf (i).has_value()) << i;
        EXPECT_FALSE (main.compareHistory().hasUndo (i)) << i;
    }
    EXPECT_EQ (main.headerBar().bar.presetSlot.item.getButtonText(), "Default Bass Preset");
}
}

TEST_F (WorkspaceThreaded, ASavedWorkspaceBringsBackItsRegistersAndLiveSetting)
{
    const auto main = make();
    const auto live = blended (0.6);
    main->restoreWorkspace (workspaceText (live, 1, { { 0, blended (0.1) }, { 2, blended (0.2) } }));

    EXPECT_EQ (main->currentState(), live);
    EXPECT_EQ (main->compareHistory().playingRegister(), 1);
    EXPECT_EQ (registerState (*main, 0), blended (0.1));
    EXPECT_EQ (registerState (*main, 2), blended (0.2));
    // Register 1 is the playing one: its setting is the live one, and its slot stays empty.
    EXPECT_FALSE (registerState (*main, 1).has_value());
    EXPECT_FALSE (registerState (*main, 3).has_value());
    // Restoring must not count as an edit that can be undone.
    EXPECT_FALSE (main->compareHistory().canUndo());
    // Not the Default: no preset is current.
    EXPECT_EQ (main->headerBar().bar.presetSlot.input.current.kind, 0);

    ASSERT_TRUE (settle (*main));
    EXPECT_EQ (main->cabinetPicker().panel.response, curveOf (live));
    // The panel holds the blend as a float, so the comparison is with 0.6f and not with the double
    // in the state.
    EXPECT_EQ (main->cabinetPicker().panel.setup.blend, 0.6f);
}

TEST_F (WorkspaceThreaded, ARestoredDefaultKeepsItsRegistersAndShowsTheDefaultPreset)
{
    const auto main = make();
    // A refused text would also end on the Default, so the setting in register 3 is what proves
    // that this one was read.
    main->restoreWorkspace (workspaceText (vantor::defaultState(), 0, { { 3, blended (0.9) } }));
    EXPECT_EQ (main->currentState(), vantor::defaultState());
    EXPECT_EQ (registerState (*main, 3), blended (0.9));
    EXPECT_EQ (main->headerBar().bar.presetSlot.item.getButtonText(), "Default Bass Preset");
    EXPECT_FALSE (main->headerBar().bar.presetSlot.input.modified);
}

// What is not restored is kept in the settings, as the Default's workspace takes its
// place at exit; but a text too deep for the framework's XML reader cannot be saved,
// and no settings file that was read holds one.
TEST_F (WorkspaceThreaded, AnythingElseGivesTheDefaultWithEmptyRegisters)
{
    // Well formed, with the right root and schema, but its live element has no cabinet inside.
    const auto liveless = juce::String ("<Workspace schema=\"1\" count=\"4\" active=\"0\"><Live/><Snaps/></Workspace>");
    const struct
    {
        const char* name;
        juce::String text;
        // Whether the refused text must be found in the settings afterwards. An empty text leaves
        // nothing to keep.
        bool kept;
    } cases[] {
        { "empty", "", false },
        { "not XML", "garbage <<<", true },
        { "cut short", workspaceText (blended (0.6), 0, {}).dropLastCharacters (20), true },
        { "another tree", "<Preset><Live><Cabinet state=\"x\"/></Live></Preset>", true },
        { "an empty live setting", liveless, true },
        { "a newer schema", workspaceText (blended (0.6), 2, { { 0, blended (0.1) } }, 2), true },
        { "nested too deep for the framework's reader",
          "<Workspace schema=\"1\"><Live>" + juce::String::repeatedString ("<b>", 100000) + "</Live></Workspace>", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case needs settings without an earlier case's kept text: the last one expects no
        // entry although those before it left one.
        const auto main = make();
        main->applyState (blended (0.3)); // something to replace
        main->restoreWorkspace (c.text);
        expectDefaultWithEmptyRegisters (*main);
        EXPECT_EQ (main->settingsFile()->getValue ("workspaceUnreadable"), c.kept ? c.text : juce::String());
        ASSERT_TRUE (settle (*main));
        EXPECT_EQ (main->cabinetPicker().panel.response, curveOf (vantor::defaultState()));
    }
}

TEST_F (WorkspaceThreaded, ALiveSettingThatDoesNotReadIsTheDefault)
{
    const auto main = make();
    auto text = workspaceText (blended (0.6), 0, {});
    // The XML and the schema stay valid, and only the preset text inside the live snapshot is
    // spoiled. If the phrase were not found, the text would stay whole, the 0.6 blend would come
    // back and the check below would fail.
    text = text.replace ("vantor = 1", "this is not a preset");
    main->restoreWorkspace (text);
    EXPECT_EQ (main->currentState(), vantor::defaultState());
}

TEST_F (WorkspaceThreaded, AStateWhoseSpeakerIsNotInTheCatalogueShowsNoSpeaker)
{
    const auto main = make();
    auto s = blended (0.4);
    s.box = "no-such-box";
    main->applyState (s);
    // The unknown name is kept in the state, not replaced by a default box; only the panel's
    // indices fall to -1.
    EXPECT_EQ (main->currentState(), s);
    EXPECT_EQ (main->cabinetPicker().panel.selected, -1);
    EXPECT_EQ (main->cabinetPicker().panel.setup.speaker, -1);
    ASSERT_TRUE (settle (*main));
}
