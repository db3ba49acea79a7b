#include "audio/AlsaDeviceHold.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace vantor::app
{
AlsaDeviceHold::AlsaDeviceHold (std::shared_ptr<juce::AudioIODeviceType> t, std::unique_ptr<juce::AudioIODevice> device)
    : type (std::move (t)), framework (std::move (device))
{
}

juce::String AlsaDeviceHold::open (const juce::BigInteger& inputs, const juce::BigInteger& outputs, double rate, int bufferSize)
{
    relay.thread = nullptr;
    relay.ending = false;
    const auto error = framework->open (inputs, outputs, rate, bufferSize);
    if (error.isNotEmpty())
        return error;
    relay.lastCall = std::chrono::steady_clock::now().time_since_epoch().count();
    framework->start (&relay);
    return {};
}

void AlsaDeviceHold::callBack (juce::AudioIODeviceCallback* callback)
{
    relay.target = callback;
    // Handed the relay again, the framework takes its callback lock, which its thread
    // holds for as long as a call lasts: a call of the former callback has ended.
    framework->start (&relay);
}

bool AlsaDeviceHold::close (std::chrono::milliseconds patience)
{
    relay.target = nullptr;
    if (! framework->isOpen())
        return true;
    relay.ending = true;
    const auto now = std::chrono::steady_clock::now();
    const std::chrono::steady_clock::time_point lastCall { std::chrono::steady_clock::duration (relay.lastCall.load()) };
    const auto deadline = now - lastCall >= hungAfter ? now : now + patience;
    for (;;)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now());
        if (auto* thread = relay.thread.load())
        {
            thread->signalThreadShouldExit();
            if (! thread->waitForThreadToExit ((int) std::max<std::chrono::milliseconds::rep> (left.count(), 0)))
                return false;
            // Its thread gone, the framework's close waits for nothing and closes the
            // sound library's handles from here.
            framework->close();
            return true;
        }
        // The thread has not called yet since the device opened: it hung in its first
        // write, or is about to call.
        if (left.count() <= 0)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
}

bool AlsaDeviceHold::threadEnded() const
{
    const auto* thread = relay.thread.load();
    return thread != nullptr && ! thread->isThreadRunning();
}

void AlsaDeviceHold::Relay::audioDeviceIOCallbackWithContext (const float* const* inputs, int inputCount, float* const* outputs,
                                                              int outputCount, int frames,
                                                              const juce::AudioIODeviceCallbackContext& context)
{
    lastCall.store (std::chrono::steady_clock::now().time_since_epoch().count(), std::memory_order_relaxed);
    // Learnt once, at the first call after the device opened.
    if (thread.load (std::memory_order_relaxed) == nullptr)
        thread.store (juce::Thread::getCurrentThread());

    if (ending.load())
    {
        // A hold being closed, or left hanging whose thread woke: the thread ends after
        // this call, before its next read or write.
        if (auto* calling = thread.load())
            calling->signalThreadShouldExit();
    }
    else if (auto* callback = target.load())
    {
        callback->audioDeviceIOCallbackWithContext (inputs, inputCount, outputs, outputCount, frames, context);
        return;
    }
    for (int channel = 0; channel < outputCount; ++channel)
        juce::FloatVectorOperations::clear (outputs[channel], frames);
}

namespace
{
// Never destroyed: at exit a thread may still hang inside one of the holds, which must
// not be pulled from under it.
struct Hanging
{
    std::mutex mutex;
    std::vector<std::unique_ptr<AlsaDeviceHold>> holds;
};

Hanging& hanging()
{
    static auto* holds = new Hanging;
    return *holds;
}
}

void leaveHanging (std::unique_ptr<AlsaDeviceHold> hold)
{
    auto& left = hanging();
    const std::scoped_lock lock (left.mutex);
    left.holds.push_back (std::move (hold));
}

void closeEndedHolds()
{
    auto& left = hanging();
    const std::scoped_lock lock (left.mutex);
    std::erase_if (left.holds, [] (const std::unique_ptr<AlsaDeviceHold>& hold) {
        return hold->threadEnded() && hold->close (std::chrono::milliseconds (0));
    });
}
}
