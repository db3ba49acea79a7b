#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>

namespace vantor::app
{
// Brings back an audio device that stopped by itself: a JACK server that ended, a
// sound card that was unplugged. The framework leaves such a device as the manager's
// current device, silent, and choosing the same device again in the audio settings
// then changes nothing.
//
// A device seen running that says it stopped, and whose callbacks have stopped too, is
// closed. Every few seconds a thread of its own looks whether the device is listed
// again; once it is, the message thread opens it as it was set up. The manager's saved
// state, the user's choice, is not touched.
class DeviceRecovery
{
public:
    // The device looked for, as the look-out thread gets it.
    struct Wanted
    {
        juce::String type;
        juce::String output;
        juce::String input;
    };

    // Whether a device is listed again. Called on the look-out thread only, one call at
    // a time; it must not touch the device manager.
    class Lookout
    {
    public:
        virtual ~Lookout() = default;
        virtual bool listed (const Wanted& wanted) = 0;
    };

    enum class Change
    {
        none,
        lost, // the device stopped and was closed
        back  // the device was opened again
    };

    static constexpr double lookInterval = 2.0; // seconds between two looks
    // How long a stopped device must have been silent before it counts as lost: the
    // framework's ALSA device says it no longer plays after any overrun, though it goes
    // on; and a device that closes itself on a thread of its own is done by then.
    static constexpr double quietBeforeLoss = 1.0;

    // `callbackCount` tells how many times the device has called back so far.
    DeviceRecovery (juce::AudioDeviceManager& devices, std::function<std::uint64_t()> callbackCount,
                    std::unique_ptr<Lookout> lookout);
    ~DeviceRecovery(); // waits for a look under way

    DeviceRecovery (const DeviceRecovery&) = delete;
    DeviceRecovery& operator= (const DeviceRecovery&) = delete;

    // Message thread, on every tick of its owner's timer; `now` in seconds.
    Change follow (double now);

    // The stopped device while it is looked for, else null.
    const Wanted* lostDevice() const { return wanted ? &*wanted : nullptr; }

    // Tests look through their own lookout. Not while a look is under way.
    void useLookout (std::unique_ptr<Lookout> other);

private:
    Change watchRunning (double now);
    Change lookFor (double now);
    bool lookDone() const;
    bool userChoseMeanwhile() const;
    void stopLooking();

    juce::AudioDeviceManager& devices;
    std::function<std::uint64_t()> callbackCount;
    std::unique_ptr<Lookout> lookout;

    // The device last seen running; once it says it stopped, the callback count last
    // seen and since when it has stood still.
    juce::AudioIODevice* seenRunning = nullptr;
    std::optional<double> quietSince;
    std::uint64_t lastCount = 0;

    // While a device is looked for: its setup, opened again as it was (a failed open
    // makes the manager forget the device's name), and the user's choice as the
    // manager saved it, which a later choice in the audio settings replaces.
    std::optional<Wanted> wanted;
    juce::AudioDeviceManager::AudioDeviceSetup lostSetup;
    std::unique_ptr<juce::XmlElement> choiceAtLoss;
    double nextLook = 0.0;
    std::future<bool> look; // whether the device is listed, once the look is done
};
}
