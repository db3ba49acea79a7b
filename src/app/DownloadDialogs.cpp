#include "app/IrDownload.h"

#include "appkit/FieldFocus.h"

namespace vantor::app
{
namespace
{
template <typename Wanted, typename Test>
Wanted* findWithin (juce::Component& parent, const Test& test)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* found = dynamic_cast<Wanted*> (child); found != nullptr && test (*found))
            return found;
        if (auto* found = findWithin<Wanted> (*child, test))
            return found;
    }
    return nullptr;
}

// The framework's own save dialog, when that is the one open (a desktop's native
// dialog has none of ours).
juce::FileChooserDialogBox* openFileDialog()
{
    return dynamic_cast<juce::FileChooserDialogBox*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
}

juce::TextEditor* fileNameField (juce::FileChooserDialogBox& dialog)
{
    auto* browser = findWithin<juce::FileBrowserComponent> (dialog, [] (auto&) { return true; });
    if (browser == nullptr)
        return nullptr;
    for (auto* child : browser->getChildren())
        if (auto* field = dynamic_cast<juce::TextEditor*> (child))
            return field;
    return nullptr;
}

// The field keeps Escape for itself, so the dialog's Cancel, which Escape presses
// anywhere else in it, would never hear it while the field has the focus.
void escapeCancels (juce::TextEditor& field, juce::FileChooserDialogBox& dialog)
{
    const auto isCancel = [] (juce::Button& b) { return b.isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::escapeKey)); };
    juce::Component::SafePointer<juce::Button> cancel (findWithin<juce::Button> (dialog, isCancel));
    field.onEscapeKey = [cancel] {
        if (cancel != nullptr)
            cancel->triggerClick();
    };
}
}

DesktopDownloadDialogs::DesktopDownloadDialogs (std::unique_ptr<juce::FileChooser>& heldChooser, juce::Component* over)
    : chooser (heldChooser), owner (over)
{
}

void DesktopDownloadDialogs::chooseTarget (const juce::File& initial, std::function<void (const juce::File&)> done)
{
    chooser = std::make_unique<juce::FileChooser> ("Download IR", initial, "*.wav", true, false, nullptr);
    // No overwrite warning from the dialog: it would ask about the name as typed, and
    // the file written may be another one (its extension becomes ".wav"). The question
    // is asked afterwards, about the file that will be written.
    chooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                          [done = std::move (done)] (const juce::FileChooser& c) { done (c.getResult()); });
    if (auto* dialog = openFileDialog())
        if (auto* field = fileNameField (*dialog))
        {
            quorvane::appkit::focusOnField (*field);
            escapeCancels (*field, *dialog);
        }
}

void DesktopDownloadDialogs::confirmReplace (const juce::File& existing, std::function<void (bool)> done)
{
    const auto options = juce::MessageBoxOptions()
                             .withIconType (juce::MessageBoxIconType::WarningIcon)
                             .withTitle ("Replace file?")
                             .withMessage ("\"" + existing.getFileName() + "\" already exists in "
                                           + existing.getParentDirectory().getFullPathName()
                                           + ". Replacing it overwrites its contents.")
                             .withButton ("Replace")
                             .withButton ("Cancel")
                             .withAssociatedComponent (owner.getComponent());
    // The first button answers 1, the second and the escape key 0.
    juce::AlertWindow::showAsync (options, [done = std::move (done)] (int result) { done (result == 1); });
}

void DesktopDownloadDialogs::showNotSaved (const juce::String& reason)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "IR not saved", reason, {},
                                            owner.getComponent());
}
}
