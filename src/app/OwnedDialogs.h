#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vantor::app
{
// Keeps every other top-level window of the application (alerts, the save and file
// dialogs, the framework's own questions) with the main window while this exists. On
// X11 the framework opens them as windows of their own with only the legacy WM_NAME:
// a click on the main window's title bar raises it over an open dialog, which then
// hides behind a window that takes no input. Before it is mapped, each such window
// names its owner in WM_TRANSIENT_FOR (the window manager keeps it above that one):
// the window of the modal dialog it opens over, else the main window. A modal one
// also says so in _NET_WM_STATE (the window manager gives it the focus a click on its
// owner would take), and each carries its title as the main window does
// (TaskbarTitle). Menus, tooltips and windows that take no clicks are left alone. One
// keeper at a time; other systems need nothing.
class OwnedDialogs
{
public:
    explicit OwnedDialogs (juce::Component& mainWindow);
    ~OwnedDialogs();

private:
    bool keeping = false;

    JUCE_DECLARE_NON_COPYABLE (OwnedDialogs)
};
}
