#include "PresetStoreSupport.h"

#include "presets/CabinetSnapshot.h"

#include <gtest/gtest.h>

using namespace vantor;
using namespace vantor::app;
using namespace preset_testing;

TEST (CabinetSnapshot, HoldsThePresetTextAndReadsItBack)
{
    const CatalogueScope scope (nullptr);
    const auto& porch = builtInPresets()[0];
    const auto state = parseAndValidate (porch.text.toStdString());
    ASSERT_TRUE (state.has_value());

    const auto tree = cabinetSnapshot (*state);
    EXPECT_TRUE (tree.hasType ("Cabinet"));
    ASSERT_EQ (tree.getNumProperties(), 1);
    EXPECT_EQ (tree.getProperty ("state").toString().toStdString(), stateToToml (*state));
    EXPECT_EQ (tree.getNumChildren(), 0);
    EXPECT_EQ (stateOfSnapshot (tree, &panelCatalogue()), *state);
    EXPECT_TRUE (cabinetSnapshot (*state).isEquivalentTo (tree));
    EXPECT_FALSE (cabinetSnapshot (otherState (0.1)).isEquivalentTo (tree));

    // Whatever does not read as a known setting gives the Default setting.
    auto sm7 = *state;
    sm7.micA.model = "sm7";
    juce::ValueTree unknownMic ("Cabinet");
    unknownMic.setProperty ("state", utf8 (stateToToml (sm7)), nullptr);
    juce::ValueTree garbage ("Cabinet");
    garbage.setProperty ("state", "vantor = [", nullptr);
    for (const auto& t : { juce::ValueTree ("Cabinet"), juce::ValueTree(), unknownMic, garbage })
        EXPECT_EQ (stateOfSnapshot (t, nullptr), defaultState());
}

TEST (CabinetHistory, RecordsAndAppliesSettingsThroughTheHost)
{
    FakeHost host;
    const auto history = makeHistory (host);
    EXPECT_EQ (history->registerCount(), 4);
    EXPECT_EQ (history->depthLimit(), 64);

    host.state = otherState (0.2);
    for (int i = 0; i < 12; ++i)
        history->tick();
    EXPECT_FALSE (history->canUndo());
    history->tick(); // the 12th quiet tick
    ASSERT_TRUE (history->canUndo());

    history->undo();
    EXPECT_EQ (host.state, defaultState());
    EXPECT_EQ (host.applies, 1);

    // A stored register whose text no longer reads plays as the Default setting and
    // keeps its text while the user leaves it alone.
    host.state = otherState (0.4);
    juce::ValueTree workspace ("Workspace");
    juce::ValueTree live ("Live");
    live.appendChild (cabinetSnapshot (otherState (0.3)), nullptr);
    workspace.appendChild (live, nullptr);
    juce::ValueTree snaps ("Snaps");
    juce::ValueTree snap ("Snap");
    snap.setProperty ("i", 2, nullptr);
    juce::ValueTree future ("Cabinet");
    future.setProperty ("state", "vantor = 2\nbox = \"from-a-later-version\"\n", nullptr);
    snap.appendChild (future, nullptr);
    snaps.appendChild (snap, nullptr);
    workspace.appendChild (snaps, nullptr);

    history->restore (juce::ValueTree::fromXml (workspace.toXmlString()));
    EXPECT_EQ (host.state, otherState (0.3));
    history->selectRegister (2);
    EXPECT_EQ (host.state, defaultState());
    history->selectRegister (0);
    EXPECT_EQ (host.state, otherState (0.3));
    ASSERT_TRUE (history->slotOf (2).has_value());
    EXPECT_TRUE (history->slotOf (2)->isEquivalentTo (future));
}
