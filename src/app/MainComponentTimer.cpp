#include "app/MainComponent.h"

// The 30 Hz tick on the message thread.
namespace vantor::app
{
void MainComponent::timerCallback()
{
    // A setting left alone for 12 ticks becomes an undo step of the playing register.
    history->tick();
    // An IR the engine could not exchange yet is retried until it can.
    engine->commitPending();
}
}
