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
// A device runs while it is open and calls back, whatever it says of itself: the
// framework's ALSA device says it no longer plays after any underrun, though it goes
// on. One that ran stops when it is no longer open (a JACK device closes itself when
// its server ends), when it says it stopped and its callbacks have stood still for a
// while (an unplugged card), when it is an ALSA device whose callbacks have stood still
// for longer, whatever it says (its thread hangs inside a write, as behind ALSA's JACK
// plugin when the JACK server ends), or when it calls back far faster than real time
// (an ALSA device whose sound server went away: every write underruns, every recovery
// succeeds, and its thread spins). A stopped device is closed (an ALSA device whose
// thread hangs is left as it is: AlsaDeviceHold.h). Every few seconds a thread of its
// own looks whether the device is listed again; once it is, the message thread opens
// it as it was set up. The manager's saved state, the user's choice, is not touched.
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
    // How long the callbacks of a device that says it stopped must have stood still
    // before it counts as lost.
    static constexpr double quietBeforeLoss = 1.0;
    // How long the callbacks of an ALSA device that says it plays must have stood still
    // before it counts as stalled, and lost. Its thread runs at a raised priority and is
    // called every few milliseconds, so even on a loaded machine no device that runs
    // stands still for that long.
    static constexpr double stallBeforeLoss = 2.0;
    // A device that calls back for more than this many seconds of sound within one
    // second runs away. A device catching up after a pause makes up at most its buffer.
    static constexpr double runawaySeconds = 2.0;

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
    // Whether a look has started whose answer has not been taken in yet.
    bool lookUnderWay() const { return look.valid(); }

private:
    Change watchRunning (double now);
    Change lookFor (double now);
    void noteCallbacks (juce::AudioIODevice* device, double now);
    bool stopped (juce::AudioIODevice& device, double now);
    bool runsAway (juce::AudioIODevice& device, double now);
    bool lookDone() const;
    bool userChoseMeanwhile() const;
    void stopLooking();

    juce::AudioDeviceManager& devices;
    std::function<std::uint64_t()> callbackCount;
    std::unique_ptr<Lookout> lookout;

    // The current device as the ticks saw it: the callback count last seen, when it
    // last advanced, and whether it ever did; and the count at the start of the
    // current second, over which its pace is judged.
    struct Watch
    {
        juce::AudioIODevice* device = nullptr;
        std::uint64_t count = 0;
        double advancedAt = 0.0;
        bool ran = false;
        std::uint64_t secondStartCount = 0;
        double secondStart = 0.0;
    };
    Watch watch;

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
