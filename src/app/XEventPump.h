#pragma once

#include <juce_events/juce_events.h>

namespace vantor::app
{
// Delivers X events that wait in the client library's queue while nothing on the
// connection wakes the event loop. The framework's loop sleeps until the X connection
// has data to read; calls that wait for the server's answer outside its handler for
// that connection (the pointer's position that timers ask for, the check for a
// finished paint) read every waiting event into the queue, where it stays until more
// data arrives. The expose of a window that has just grown, read that way, waits for
// the next pointer move, and the new area stays unpainted meanwhile. Checked at 60 Hz
// while the pump exists; other systems need nothing.
class XEventPump : private juce::Timer
{
public:
    XEventPump();

private:
    void timerCallback() override;
};
}
