#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace testing_support
{
// Runs the message loop until done() or the limit has passed; false on the limit.
inline bool pumpUntil (const std::function<bool()>& done, int limitMs = 20000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) limitMs;
    while (! done())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}

// Runs the message loop for a while, so posted calls get their turn.
inline void pumpFor (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
}
