#include "audio/DeviceRecovery.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

namespace vantor::app
{
DeviceRecovery::DeviceRecovery (juce::AudioDeviceManager& d, std::function<std::uint64_t()> count,
                                std::unique_ptr<Lookout> l)
    : devices (d), callbackCount (std::move (count)), lookout (std::move (l))
{
}

DeviceRecovery::~DeviceRecovery()
{
    if (look.valid())
        look.wait();
}

void DeviceRecovery::useLookout (std::unique_ptr<Lookout> other)
{
    if (look.valid())
        look.wait();
    lookout = std::move (other);
}

bool DeviceRecovery::lookDone() const
{
    return look.wait_for (std::chrono::seconds (0)) == std::future_status::ready;
}

DeviceRecovery::Change DeviceRecovery::follow (double now)
{
    // A look whose device is no longer wanted is let go here once it is done, so the
    // window never waits for it.
    if (! wanted && look.valid() && lookDone())
        look = {};
    return wanted ? lookFor (now) : watchRunning (now);
}

// Takes in the device's callback count at `now`.
void DeviceRecovery::noteCallbacks (juce::AudioIODevice* device, double now)
{
    const auto count = callbackCount();
    if (device != watch.device)
    {
        watch = { device, count, now, false, count, now };
        return;
    }
    if (count == watch.count)
        return;
    watch.count = count;
    watch.advancedAt = now;
    watch.ran = watch.ran || device->isOpen();
}

DeviceRecovery::Change DeviceRecovery::watchRunning (double now)
{
    auto* device = devices.getCurrentAudioDevice();
    if (device == nullptr)
    {
        watch = {};
        return Change::none;
    }
    noteCallbacks (device, now);
    // Only a device that ran has stopped: one that never started (no channels chosen,
    // say) is left as the manager has it.
    if (! watch.ran || ! stopped (*device, now))
        return Change::none;

    lostSetup = devices.getAudioDeviceSetup();
    choiceAtLoss = devices.createStateXml();
    wanted = Wanted { device->getTypeName(), lostSetup.outputDeviceName, lostSetup.inputDeviceName };
    watch = {};
    nextLook = now;
    // Closed, the device is no longer shown as open, and choosing it in the audio
    // settings opens a new one.
    devices.closeAudioDevice();
    devices.sendChangeMessage();
    return Change::lost;
}

bool DeviceRecovery::stopped (juce::AudioIODevice& device, double now)
{
    const double quiet = now - watch.advancedAt;
    const bool alsa = device.getTypeName() == "ALSA";
    return runsAway (device, now) || ! device.isOpen() || (! device.isPlaying() && quiet >= quietBeforeLoss)
           || (alsa && quiet >= stallBeforeLoss);
}

// Only the framework's ALSA device spins: its thread writes again at once after an
// underrun, while a JACK device is called back by its server. Judged at every tick
// from the start of the current second, so that a spin is seen at once; the allowance
// grows with the time since, so that ticks held up on a loaded machine see no spin
// where there is none.
bool DeviceRecovery::runsAway (juce::AudioIODevice& device, double now)
{
    const double span = now - watch.secondStart;
    const double frames = double (watch.count - watch.secondStartCount) * device.getCurrentBufferSizeSamples();
    const double rate = device.getCurrentSampleRate();
    const bool away = device.getTypeName() == "ALSA" && rate > 0.0
                      && frames > runawaySeconds * rate * std::max (span, 1.0);
    if (span >= 1.0)
    {
        watch.secondStart = now;
        watch.secondStartCount = watch.count;
    }
    return away;
}

DeviceRecovery::Change DeviceRecovery::lookFor (double now)
{
    if (devices.getCurrentAudioDevice() != nullptr || userChoseMeanwhile())
    {
        stopLooking();
        return Change::none;
    }

    if (! look.valid())
    {
        if (now >= nextLook)
            look = std::async (std::launch::async, [this, w = *wanted] { return lookout->listed (w); });
        return Change::none;
    }
    if (! lookDone())
        return Change::none;
    nextLook = now + lookInterval;
    if (! look.get())
        return Change::none;

    // Listed again: the manager's own list is renewed (a server that came back may
    // list its ports anew) and the device opened with the setup it had, not as the
    // user's choice, which stays as it was.
    if (auto* type = devices.getCurrentDeviceTypeObject())
        type->scanForDevices();
    devices.setAudioDeviceSetup (lostSetup, false);
    if (devices.getCurrentAudioDevice() == nullptr)
        return Change::none;
    stopLooking();
    devices.sendChangeMessage();
    return Change::back;
}

// Another device, none, or another sound system chosen in the audio settings: the
// stopped device is no longer what the user wants.
bool DeviceRecovery::userChoseMeanwhile() const
{
    if (devices.getCurrentAudioDeviceType() != wanted->type)
        return true;
    const auto choice = devices.createStateXml();
    if (choice == nullptr || choiceAtLoss == nullptr)
        return choice != choiceAtLoss;
    return ! choice->isEquivalentTo (choiceAtLoss.get(), false);
}

void DeviceRecovery::stopLooking()
{
    wanted.reset();
    choiceAtLoss.reset();
}
}
