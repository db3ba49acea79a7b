#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vantor::app
{
// Keeps the keyboard with a component inside its window. A window that becomes active
// takes the keyboard focus for itself, and the keys it gets reach none of its
// children: without this, the first shortcut after start or after switching windows
// would be lost until the user clicked into the window.
class KeyboardFocusKeeper final : private juce::FocusChangeListener
{
public:
    explicit KeyboardFocusKeeper (juce::Component& owner);
    ~KeyboardFocusKeeper() override;

    KeyboardFocusKeeper (const KeyboardFocusKeeper&) = delete;
    KeyboardFocusKeeper& operator= (const KeyboardFocusKeeper&) = delete;

private:
    void globalFocusChanged (juce::Component* focused) override;

    juce::Component& owner;
};
}
