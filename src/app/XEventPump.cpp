// This file speaks to the X server, so it sees the X headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "app/XEventPump.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX || JUCE_BSD
 #include <juce_events/native/juce_linux_EventLoopInternal.h>
#endif

namespace vantor::app
{
XEventPump::XEventPump()
{
#if JUCE_LINUX || JUCE_BSD
    startTimerHz (60);
#endif
}

void XEventPump::timerCallback()
{
#if JUCE_LINUX || JUCE_BSD
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = system != nullptr ? system->getDisplay() : nullptr;
    if (display == nullptr)
        return;
    auto* x = juce::X11Symbols::getInstance();
    int connection = 0;
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        // Only what is queued already: asking the connection would read more into the queue.
        if (x->xEventsQueued (display, QueuedAlready) == 0)
            return;
        connection = x->xConnectionNumber (display);
    }
    // The framework's own handler for the connection: it takes every queued event.
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (connection);
#endif
}
}
