#include "presets/PresetDialogs.h"

#include "appkit/FieldFocus.h"

namespace vantor::app
{
DesktopPresetDialogs::DesktopPresetDialogs (juce::Component* o) : owner (o) {}

DesktopPresetDialogs::~DesktopPresetDialogs() = default;

void DesktopPresetDialogs::warn (const juce::String& title, const juce::String& message)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message, {},
                                            owner.getComponent());
}

void DesktopPresetDialogs::askPresetName (const juce::String& initialName,
                                          std::function<void (int, const juce::String&)> done)
{
    auto* window = new juce::AlertWindow ("Save preset", "A name for it", juce::MessageBoxIconType::NoIcon, nullptr);
    window->addTextEditor ("name", initialName, {}, false);
    window->addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    juce::Component::SafePointer<juce::AlertWindow> safe (window);
    window->enterModalState (true, juce::ModalCallbackFunction::create ([safe, done = std::move (done)] (int result) {
                                 juce::String typed;
                                 if (safe != nullptr)
                                     typed = safe->getTextEditorContents ("name");
                                 if (done)
                                     done (result, typed);
                             }),
                             true);
    quorvane::appkit::focusOnField (*window->getTextEditor ("name"));
}

bool DesktopPresetDialogs::revealFolder (const juce::File& folder)
{
    // Asking whether the previous opener still runs also reaps it once it has ended.
    if (opener != nullptr)
        opener->isRunning();
    auto next = std::make_unique<juce::ChildProcess>();
    if (! next->start (juce::StringArray { "xdg-open", folder.getFullPathName() }, 0))
        return false;
    opener = std::move (next);
    return true;
}
}
