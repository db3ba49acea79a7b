#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vantor::app
{
// Sets the title on the peer's native window in the form taskbars read (below).
void publishTaskbarTitle (juce::ComponentPeer& peer, const juce::String& title);

// The title of a top-level window in the form taskbars, pagers and window lists read.
// On X11 the framework sets only the legacy WM_NAME; the UTF-8 _NET_WM_NAME and
// _NET_WM_ICON_NAME are set beside it on every native window the component gets, and
// again whenever its name changes. Other systems need nothing.
class TaskbarTitle : private juce::ComponentListener
{
public:
    explicit TaskbarTitle (juce::Component& window);
    ~TaskbarTitle() override;

private:
    void componentNameChanged (juce::Component&) override;
    // Also told when the framework gives the component a new native window.
    void componentParentHierarchyChanged (juce::Component&) override;
    void publish();

    juce::Component& window;
};
}
