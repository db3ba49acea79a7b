#include "app/MainComponent.h"

#include "app/CabinetSetup.h"
#include "presets/PresetText.h"

// The compare registers and live setting restored at start, and the one way a State
// becomes current.
namespace vantor::app
{
void MainComponent::restoreWorkspace (const juce::String& text)
{
    bool restored = false;
    if (const auto xml = parseWholeXml (text))
    {
        const auto tree = juce::ValueTree::fromXml (*xml);
        const auto live = tree.getChildWithName ("Live");
        if (tree.hasType ("Workspace") && live.isValid() && live.getNumChildren() > 0)
        {
            history->restore (tree);
            // A newer schema may mean something else by the same names.
            restored = int (tree.getProperty ("schema", 0)) < 2;
        }
    }
    if (! restored)
    {
        // At exit the Default's workspace takes the place of this text: a newer
        // version's registers are kept aside rather than lost.
        if (text.trim().isNotEmpty())
            keepAside (*settings.file, settingsKeys::workspaceUnreadable, text);
        applyState (defaultState());
        history->reset();
    }

    presetStepValue = {};
    presetNameValue = {};
    baseline.clear();
    if (state == defaultState())
    {
        presetStepValue = { 1, -1 };
        presetNameValue = "Default";
        baseline = stateToToml (state);
    }
    header.refresh();
    repaint();
}

void MainComponent::applyState (const State& s)
{
    const CatalogueScope scope (picker.getCatalogue());
    state = s;
    updateFormatInfo();
    const auto shown = setupFromState (s);
    picker.setSetup (shown.cabinetIndex, shown.setup);
    render (s, false);
    header.refresh();
}
}
