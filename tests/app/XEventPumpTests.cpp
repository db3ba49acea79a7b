// Drives the X server behind the framework's back.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

// Before the X headers, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include "app/XEventPump.h"

#include "support/DesktopMouse.h"
#include "support/MessageLoop.h"


namespace
{
// A window that remembers the area its paints covered.
struct PaintedWindow : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::darkblue);
        painted = painted.getUnion (g.getClipBounds());
    }

    juce::Rectangle<int> painted;
};
}

TEST (XEventPump, EventsReadIntoTheQueueOutsideTheEventLoopAreDelivered)
{
    ASSERT_TRUE (testing_support::windowManagerAtoms);
    juce::ScopedJuceInitialiser_GUI gui;
    PaintedWindow window;
    window.setOpaque (true);
    // First painted at the size it grows to later, so that the framework's paint image
    // is never replaced: a shared-memory image dropped just after it was made races with
    // the server, whose error would end the test process (the application ignores it).
    window.setSize (500, 400);
    window.addToDesktop (0);
    window.setVisible (true);
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return window.painted == window.getLocalBounds(); }, 5000));
    window.setSize (300, 200);
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return window.getPeer()->getBounds().getWidth() == 300; }, 5000));
    testing_support::pumpFor (100);

    const vantor::app::XEventPump pump;
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    auto* x = juce::X11Symbols::getInstance();
    {
        // The window grows, and the server's answer (the window's configure and expose
        // events) is read into the queue, as the framework's painting does from its
        // timers: nothing is left on the connection to wake the event loop.
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        x->xResizeWindow (display, (::Window) (juce::pointer_sized_uint) window.getPeer()->getNativeHandle(), 500, 400);
        x->xSync (display, False);
        ASSERT_GT (x->xEventsQueued (display, QueuedAlready), 0);
    }
    window.painted = {};
    EXPECT_TRUE (testing_support::pumpUntil ([&] { return window.painted == juce::Rectangle<int> (500, 400); }, 2000))
        << "size " << window.getWidth() << " x " << window.getHeight() << ", painted " << window.painted.toString();
}
