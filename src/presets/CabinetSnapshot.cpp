#include "presets/CabinetSnapshot.h"

#include "presets/PresetText.h"

namespace vantor::app
{
juce::ValueTree cabinetSnapshot (const State& state)
{
    const auto text = stateToToml (state);
    juce::ValueTree tree ("Cabinet");
    tree.setProperty ("state", juce::String::fromUTF8 (text.data(), (int) text.size()), nullptr);
    return tree;
}

State stateOfSnapshot (const juce::ValueTree& snapshot, const PanelCatalogue* catalogue)
{
    const CatalogueScope scope (catalogue);
    const auto state = parseAndValidate (snapshot.getProperty ("state").toString().toStdString());
    return state ? *state : defaultState();
}

std::unique_ptr<quorvane::appkit::CompareHistory> makeHistory (PresetHost& host)
{
    return std::make_unique<quorvane::appkit::CompareHistory> (
        4, 64, 12,
        [&host] { return cabinetSnapshot (host.currentState()); },
        [&host] (const juce::ValueTree& tree) { host.applyState (stateOfSnapshot (tree, host.catalogue())); });
}
}
