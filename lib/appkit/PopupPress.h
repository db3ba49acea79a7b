#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorvane::appkit
{
// Whether a mouse press asks for a context menu: the right button, or the left button
// with Ctrl held. JUCE's ModifierKeys::isPopupMenu counts Ctrl only on the Mac; people
// with one-button pointing devices expect Ctrl + click everywhere.
inline bool isPopupPress (const juce::ModifierKeys& mods)
{
    return mods.isPopupMenu() || (mods.isCtrlDown() && mods.isLeftButtonDown());
}
}
