#include "HeaderFixture.h"

#include "app/PresetPopup.h"
#include "presets/PresetStoreSupport.h"
#include "support/DesktopMouse.h"

#include <gtest/gtest.h>

using namespace header_testing;
namespace popup = vantor::app::presetpopup;

TEST_F (HeaderTest, EachPresetMenuEntryReachesItsCallback)
{
    const auto header = makeHeader();
    const auto answer = [&] (int result) { header->presetMenuHandler (sampleInput()) (result); };

    answer (popup::defaultId);
    answer (popup::factoryIdBase + 3);
    answer (popup::userIdBase + 1);
    EXPECT_EQ (presets.steps, (std::vector<Step> { { 1, -1 }, { 2, 3 }, { 3, 1 } }));

    answer (popup::saveAsId);
    answer (popup::deleteId);
    answer (popup::revertId);
    answer (popup::showFolderId);
    EXPECT_EQ (presets.savesAs, 1);
    EXPECT_EQ (presets.deletes, 1);
    EXPECT_EQ (presets.reverts, 1);
    EXPECT_EQ (presets.folders, 1);

    // Every answer shows its outcome: the slot reads the input again.
    presets.input.currentName = "Arena";
    answer (popup::factoryIdBase);
    EXPECT_EQ (header->bar.presetSlot.item.getButtonText(), "Arena");

    // Dismissed, and ids the menu did not show: nothing, not even a refresh.
    presets.steps.clear();
    const int inputs = presets.inputs;
    answer (0);
    EXPECT_EQ (presets.inputs, inputs);
    for (int id : { -1, 6, 99, popup::factoryIdBase + 4, popup::userIdBase + 2 })
        answer (id);
    EXPECT_TRUE (presets.steps.empty());
    EXPECT_EQ (presets.savesAs + presets.deletes + presets.reverts + presets.folders, 4);
}

TEST_F (HeaderTest, RegisterMenuCopiesAndShowsTheResult)
{
    live.edit (5); // A plays 5
    const auto header = makeHeader();
    auto& cell = header->bar.compareCell;

    // On B: "Copy the one playing here" stores A's setting in B.
    header->registerMenuHandler (1) (100);
    ASSERT_TRUE (live.history.slotOf (1).has_value());
    EXPECT_EQ (int (live.history.slotOf (1)->getProperty ("v")), 5);

    // On B again: "Copy to A" (id 1) puts B's setting into the playing A as a step.
    live.edit (8);
    header->refresh();
    const auto undoSteps = live.history.historyOf (0).undo.size();
    header->registerMenuHandler (1) (1);
    EXPECT_EQ (live.value, 5);
    EXPECT_EQ (live.history.historyOf (0).undo.size(), undoSteps + 1);
    EXPECT_TRUE (cell.undo.isEnabled());

    // Dismissed: nothing.
    header->registerMenuHandler (1) (0);
    EXPECT_EQ (live.value, 5);
}

TEST_F (HeaderTest, GearMenuPassesEveryAnswerOn)
{
    const auto header = makeHeader();
    std::vector<int> answers;
    const auto handler = header->gearMenuHandler ([&answers] (int r) { answers.push_back (r); });
    handler (0);
    handler (3);
    EXPECT_EQ (answers, (std::vector<int> { 0, 3 }));
    header->gearMenuHandler ({}) (2); // no callback: nothing
}

TEST_F (HeaderTest, MenusAnsweredAfterTheHeaderIsGoneDoNothing)
{
    auto header = makeHeader();
    const auto presetAnswer = header->presetMenuHandler (sampleInput());
    const auto registerAnswer = header->registerMenuHandler (1);
    std::vector<int> gearAnswers;
    const auto gearAnswer = header->gearMenuHandler ([&gearAnswers] (int r) { gearAnswers.push_back (r); });
    header.reset();

    const int inputs = presets.inputs;
    for (int id : { popup::defaultId, popup::saveAsId, popup::deleteId, popup::revertId, popup::showFolderId,
                    popup::factoryIdBase, popup::userIdBase })
        presetAnswer (id);
    registerAnswer (100);
    gearAnswer (1);
    EXPECT_TRUE (presets.steps.empty());
    EXPECT_EQ (presets.savesAs + presets.deletes + presets.reverts + presets.folders, 0);
    EXPECT_EQ (presets.inputs, inputs);
    EXPECT_FALSE (live.history.slotOf (1).has_value());
    EXPECT_TRUE (gearAnswers.empty());
}

TEST_F (HeaderTest, MenusShownOnTheDesktopAnswerThroughTheirHandlers)
{
    const auto header = makeHeader();
    testing_support::DesktopMouse window (*header);
    std::vector<int> gearAnswers;
    header->showPresetMenuAt (header->bar.presetSlot.item);
    header->showRegisterMenu (1);
    header->showRegisterMenu (7); // no such button: at the cell
    juce::PopupMenu zoom;
    zoom.addItem (1, "100 %");
    header->showGearMenu (zoom, [&gearAnswers] (int r) { gearAnswers.push_back (r); });
    juce::PopupMenu::dismissAllActiveMenus();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);

    // Dismissed menus choose nothing; the settings menu hears of it.
    EXPECT_TRUE (presets.steps.empty());
    EXPECT_FALSE (live.history.slotOf (1).has_value());
    EXPECT_EQ (gearAnswers, std::vector<int> { 0 });
}

// With the real preset store: the menu's answer names the preset the menu showed, even
// after the header (refreshed meanwhile) had the store list its folder again.
TEST (HeaderWithPresetStore, AUserPresetChosenFromAnOpenMenuIsTheOneItShowed)
{
    using namespace preset_testing;
    juce::ScopedJuceInitialiser_GUI gui;
    StoreWorld w;
    w.write ("m.toml", presetFile ("name = \"Mellow\"\n", otherState (0.1)));
    w.write ("t.toml", presetFile ("name = \"Tight\"\n", otherState (0.2)));

    LiveNumber live;
    auto& store = w.store;
    Header header (live.history,
                   { [&store] { return store.presetMenuInput(); }, [&store] (const Step& s) { store.choosePreset (s); },
                     [&store] { store.savePreset(); }, [&store] { store.deleteUserPreset(); },
                     [&store] { store.revertPreset(); }, [&store] { store.showPresetsFolder(); } },
                   {});
    const auto shown = store.presetMenuInput();
    ASSERT_EQ (shown.userNames, (std::vector<std::string> { "Mellow", "Tight" }));
    const auto answer = header.presetMenuHandler (shown);

    // While the menu is open a preset appears before both, and the header refreshes.
    w.write ("a.toml", presetFile ("name = \"Added\"\n", otherState (0.3)));
    header.refresh();
    answer (popup::userIdBase + 1);
    EXPECT_EQ (w.host.name, "Tight");
    EXPECT_EQ (w.host.state, otherState (0.2));

    // "Mellow" goes away meanwhile: choosing it loads nothing.
    fs::remove (w.folder / "m.toml");
    header.refresh();
    const int applies = w.host.applies;
    answer (popup::userIdBase + 0);
    EXPECT_EQ (w.host.applies, applies);
    EXPECT_EQ (w.host.name, "Tight");
    EXPECT_TRUE (w.dialogs.warnings.empty());
}
