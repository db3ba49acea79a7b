// This file speaks to the X server, so it sees the X headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "app/TaskbarTitle.h"

namespace vantor::app
{
// Listening starts before the first publish. In Window this object is built before the window is
// on the desktop, so that first call does nothing and the title goes out when the native window
// appears.
TaskbarTitle::TaskbarTitle (juce::Component& w) : window (w)
{
    window.addComponentListener (this);
    publish();
}

TaskbarTitle::~TaskbarTitle()
{
    window.removeComponentListener (this);
}

void TaskbarTitle::componentNameChanged (juce::Component&)
{
    publish();
}

void TaskbarTitle::componentParentHierarchyChanged (juce::Component&)
{
    publish();
}

void TaskbarTitle::publish()
{
    // getPeer on a nested component returns the native window of its parent, so without the
    // desktop check a child's name could replace that window's title.
    if (auto* peer = window.isOnDesktop() ? window.getPeer() : nullptr)
        publishTaskbarTitle (*peer, window.getName());
}

void publishTaskbarTitle (juce::ComponentPeer& peer, const juce::String& title)
{
#if JUCE_LINUX || JUCE_BSD
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = system != nullptr ? system->getDisplay() : nullptr;
    if (display == nullptr)
        return;

    using Atoms = juce::XWindowSystemUtilities::Atoms;
    const auto handle = (::Window) (juce::pointer_sized_uint) peer.getNativeHandle();
    auto* x = juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto utf8 = Atoms::getCreating (display, "UTF8_STRING");
    // Format 8 means the length is counted in bytes, not characters: "é" counts as 2.
    for (const char* property : { "_NET_WM_NAME", "_NET_WM_ICON_NAME" })
        x->xChangeProperty (display, handle, Atoms::getCreating (display, property), utf8, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*> (title.toRawUTF8()), (int) title.getNumBytesAsUTF8());
    // Sends the buffered requests now rather than with some later X call.
    x->xFlush (display);
#else
    juce::ignoreUnused (peer, title);
#endif
}
}
