#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorvane::appkit
{
// Makes a dialog's text field the part of the dialog that has the keyboard focus
// whenever its window has it, the text selected so that typing replaces it; gives it
// the focus now if the window already has it. Left to itself, a modal window that
// opens takes the focus (on X11 only when the window manager answers) for itself or
// for its first button: typing would land nowhere and Enter would accept the text the
// field was opened with. The user may still move the focus elsewhere.
void focusOnField (juce::TextEditor& field);
}
