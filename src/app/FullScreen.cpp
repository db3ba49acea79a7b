// This file alone speaks to the X server, so it alone sees the X headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "app/FullScreen.h"

namespace vantor::app
{
namespace
{
#if JUCE_LINUX || JUCE_BSD
// Asks the window manager to add or remove the full-screen state of a mapped window
// (the EWMH client message to the root window).
void askForFullScreenState (juce::ComponentPeer& peer, bool fullScreen)
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = system != nullptr ? system->getDisplay() : nullptr;
    if (display == nullptr)
        return;

    using Atoms = juce::XWindowSystemUtilities::Atoms;
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = (::Window) (juce::pointer_sized_uint) peer.getNativeHandle();
    event.xclient.format = 32;
    event.xclient.message_type = Atoms::getCreating (display, "_NET_WM_STATE");
    event.xclient.data.l[0] = fullScreen ? 1 : 0; // add, remove
    event.xclient.data.l[1] = (long) Atoms::getCreating (display, "_NET_WM_STATE_FULLSCREEN");
    event.xclient.data.l[3] = 1; // asked by an application

    auto* x = juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto root = x->xRootWindow (display, x->xDefaultScreen (display));
    x->xSendEvent (display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    x->xFlush (display);
}
#endif
}

void setWindowFullScreen (juce::ResizableWindow& window, bool fullScreen)
{
#if JUCE_LINUX || JUCE_BSD
    // The framework maximises the window as it enters full screen and restores it as it
    // leaves. The window manager handles the requests in order: the full-screen state
    // goes on after the maximised one and comes off before it, so that leaving ends in
    // the former, unmaximised window.
    auto* peer = window.isOnDesktop() && window.isUsingNativeTitleBar() ? window.getPeer() : nullptr;
    if (peer != nullptr && ! fullScreen)
        askForFullScreenState (*peer, false);
    window.setFullScreen (fullScreen);
    if (peer != nullptr && fullScreen)
        askForFullScreenState (*peer, true);
#else
    window.setFullScreen (fullScreen);
#endif
}
}
