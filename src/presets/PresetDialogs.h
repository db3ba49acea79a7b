#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace vantor::app
{
// The windows and desktop services the preset operations open. Behind this seam so
// that tests answer them without a modal window.
class PresetDialogs
{
public:
    virtual ~PresetDialogs() = default;

    // A warning box with one button; returns at once.
    virtual void warn (const juce::String& title, const juce::String& message) = 0;

    // The "Save preset" dialog, its name field holding `initialName`. Returns at once;
    // `done` gets the button's result (1 Save, 0 Cancel) and the field's text as typed.
    virtual void askPresetName (const juce::String& initialName,
                                std::function<void (int result, const juce::String& typed)> done) = 0;

    // Opens the folder in the desktop's file manager; false when that could not start.
    virtual bool revealFolder (const juce::File& folder) = 0;
};

// The real ones: the framework's alert windows, and `xdg-open` started with an
// argument list (never through a shell, so no folder name can become a command).
class DesktopPresetDialogs : public PresetDialogs
{
public:
    // The warnings are shown over `owner` (may be null).
    explicit DesktopPresetDialogs (juce::Component* owner);
    ~DesktopPresetDialogs() override;

    void warn (const juce::String& title, const juce::String& message) override;
    void askPresetName (const juce::String& initialName,
                        std::function<void (int result, const juce::String& typed)> done) override;
    bool revealFolder (const juce::File& folder) override;

private:
    juce::Component::SafePointer<juce::Component> owner;
    std::unique_ptr<juce::ChildProcess> opener;
};
}
