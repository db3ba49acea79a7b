#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <chrono>
#include <memory>

// One of the framework's ALSA devices together with the callback its thread calls.
//
// That thread can hang for ever inside the sound library, as behind ALSA's JACK plugin
// when the JACK server ends: a write that never returns. The framework's close then
// closes the sound library's handle under the hanging thread, which crashes. A hold is
// therefore closed only once its thread has ended; one whose thread hangs is kept
// whole, with everything that thread may still touch, and the thread is told to end
// should it ever wake, without another read, write or callback.
namespace vantor::app
{
class AlsaDeviceHold
{
public:
    // `device` was made by `type`, which is kept as long as the device.
    AlsaDeviceHold (std::shared_ptr<juce::AudioIODeviceType> type, std::unique_ptr<juce::AudioIODevice> device);

    AlsaDeviceHold (const AlsaDeviceHold&) = delete;
    AlsaDeviceHold& operator= (const AlsaDeviceHold&) = delete;

    juce::AudioIODevice& device() { return *framework; }

    // Opens the device; its thread then calls back at once, into silence until a
    // callback is given.
    juce::String open (const juce::BigInteger& inputs, const juce::BigInteger& outputs, double rate, int bufferSize);

    // The callback the device's thread calls from now on (null for none); the one it
    // called before is no longer called once this returns.
    void callBack (juce::AudioIODeviceCallback* callback);

    // Tells the device's thread to end and, once it has, closes the device. False when
    // the thread has not ended within `patience`, or had called for `hungAfter` before
    // already: it hangs, and the device stays open.
    bool close (std::chrono::milliseconds patience);

    static constexpr std::chrono::seconds hungAfter { 1 };

    // Whether the device's thread is known to have ended.
    bool threadEnded() const;

private:
    // What the device's thread calls: the hold's callback, or silence.
    struct Relay : juce::AudioIODeviceCallback
    {
        void audioDeviceIOCallbackWithContext (const float* const* inputs, int inputCount, float* const* outputs,
                                               int outputCount, int frames,
                                               const juce::AudioIODeviceCallbackContext& context) override;
        void audioDeviceAboutToStart (juce::AudioIODevice*) override {}
        void audioDeviceStopped() override {}

        std::atomic<juce::AudioIODeviceCallback*> target { nullptr };
        // When it last called, or the device opened.
        std::atomic<std::chrono::steady_clock::rep> lastCall { 0 };
        // The thread that calls, learnt at its first call; and whether it is to end.
        std::atomic<juce::Thread*> thread { nullptr };
        std::atomic<bool> ending { false };
    };

    std::shared_ptr<juce::AudioIODeviceType> type;
    std::unique_ptr<juce::AudioIODevice> framework;
    Relay relay;
};

// Keeps a hold whose thread hangs, for as long as it does.
void leaveHanging (std::unique_ptr<AlsaDeviceHold> hold);

// Closes and frees the holds left hanging whose thread has ended since.
void closeEndedHolds();
}
