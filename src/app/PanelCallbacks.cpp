#include "app/MainComponent.h"

#include "synth/PanelSetup.h"

// What the main component does with the cabinet panel's reports, and the small menu a
// popup press on the panel's lower band opens.
namespace vantor::app
{
void MainComponent::wirePanel()
{
    picker.onSetup = [this] (int cabinet, Panel::Setup setup) { finalChange (cabinet, setup, true); };
    picker.onSetupPlaced = [this] (int cabinet, Panel::Setup setup) { finalChange (cabinet, setup, false); };
    picker.onEqMenu = [this] { eqMenu().showMenuAsync (juce::PopupMenu::Options().withMousePosition()); };
    // A drag step renders without becoming the current setting.
    picker.onPreview = [this] (int cabinet, Panel::Setup setup) { render (stateForSetup (cabinet, setup), true); };
}

void MainComponent::finalChange (int cabinet, const Panel::Setup& setup, bool searchPlace)
{
    const auto s = stateForSetup (cabinet, setup);
    const bool wasOn = state.micB.on;
    state = s;
    updateFormatInfo();
    render (s, false);
    header.refresh();
    // Microphone B just switched on: it is heard at once where the panel put it, then
    // moved to where the pair cancels least.
    if (searchPlace && ! wasOn && s.micB.on)
        findPlace (s, false);
}

juce::PopupMenu MainComponent::eqMenu()
{
    const auto& panel = picker.panel;
    const bool selected = panel.selected >= 0;
    const bool eqOn = selected && panel.setup.eq.on;
    const bool spectrumOn = selected && panel.spectrumShown && panel.spectrumEnabled;

    // The menu's actions may run after this component has gone.
    juce::Component::SafePointer<MainComponent> self (this);
    juce::PopupMenu menu;
    menu.addItem ("EQ", true, eqOn, [self, eqOn] {
        if (self == nullptr)
            return;
        const CatalogueScope scope (self->picker.getCatalogue());
        auto& p = self->picker.panel;
        if (p.selected >= 0 && p.setup.eq.on != ! eqOn)
        {
            p.setup.eq.on = ! eqOn;
            p.notifyChange();
        }
    });
    menu.addItem ("SPECTRUM", true, spectrumOn, [self, spectrumOn] {
        if (self == nullptr)
            return;
        self->picker.showSpectrum (! spectrumOn);
        self->settings.file->setValue (settingsKeys::spectrum, ! spectrumOn);
    });
    menu.addSeparator();
    menu.addItem ("RESET EQ", true, false, [self] {
        if (self == nullptr)
            return;
        const CatalogueScope scope (self->picker.getCatalogue());
        auto& p = self->picker.panel;
        if (p.selected < 0)
            return;
        const bool on = p.setup.eq.on;
        p.setup.eq = EqBlock {};
        p.setup.eq.on = on;
        p.notifyChange();
    });
    return menu;
}
}
