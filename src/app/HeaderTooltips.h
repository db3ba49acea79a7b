#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vantor::app
{
// Register `index`'s tooltip, naming the digit key that selects it ("1" for A).
juce::String registerTooltip (int index);

// "Undo" or "Redo", then the step's label when there is one to apply, then the key:
// "Undo Move (ctrl + Z)", "Redo (ctrl + shift + Z)".
juce::String historyTooltip (const juce::String& verb, bool enabled, const juce::String& label,
                             juce::ModifierKeys modifiers);
}
