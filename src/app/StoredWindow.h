#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace vantor::app
{
// The main window's "window" setting, in the framework's form
// "[fs ]x y w h[ frame top left bottom right]": the content's bounds on screen before
// full screen, and on X11 the native frame around them. It is read and fitted here
// before the framework sees it: a value written on a larger monitor must not open a
// window beyond the display, and a damaged one must not reach the framework's integer
// arithmetic.
struct StoredWindow
{
    bool fullScreen = false;
    juce::Rectangle<int> bounds;
    std::optional<juce::BorderSize<int>> frame;

    // In the framework's form.
    juce::String toString() const;
};

// Nothing unless the text holds four numbers (after "fs" for full screen) naming a
// size of at least 1 x 1, and, where "frame" and four more numbers follow, a frame.
// Every number must be finite and within ±10^6.
std::optional<StoredWindow> readStoredWindow (const juce::String& text);

// The window fitted onto a display's user area, at the content's aspect as it opens:
// a content wider than the area holds inside the frame, or too wide for the room's
// height at that aspect, is narrowed, and the frame is moved inside the area. A frame
// not stored is taken as a title bar of the height allowed before the frame is known.
StoredWindow fittedOnto (StoredWindow window, juce::Rectangle<int> area, int contentWidth, int contentHeight);
}
