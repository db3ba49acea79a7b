#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vantor::app
{
// Full screen for a window with the system's title bar. On X11 the framework's full
// screen of such a window is only a maximised window inside its frame; the window
// manager is asked for its full-screen state as well, which covers the whole display
// and drops the frame. Other systems get the framework's full screen alone.
void setWindowFullScreen (juce::ResizableWindow& window, bool fullScreen);
}
