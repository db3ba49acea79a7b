#include "audio/AlsaDevice.h"

#include <chrono>
#include <utility>

namespace vantor::app
{
namespace
{
// How long a close waits for the device's thread to end before it takes the thread
// for hung. One that runs ends within a period; the framework itself allows 400 ms.
constexpr std::chrono::milliseconds closePatience { 500 };
}

AlsaDevice::AlsaDevice (std::shared_ptr<juce::AudioIODeviceType> t, juce::String output, juce::String input,
                        std::unique_ptr<juce::AudioIODevice> first)
    : juce::AudioIODevice (first->getName(), first->getTypeName()),
      outputName (std::move (output)),
      inputName (std::move (input)),
      type (t),
      hold (std::make_unique<AlsaDeviceHold> (std::move (t), std::move (first)))
{
}

AlsaDevice::~AlsaDevice()
{
    close();
}

juce::AudioIODevice& AlsaDevice::held()
{
    // The type made a device for these names before, so it makes one again.
    if (hold == nullptr)
        hold = std::make_unique<AlsaDeviceHold> (
            type, std::unique_ptr<juce::AudioIODevice> (type->createDevice (outputName, inputName)));
    return hold->device();
}

juce::String AlsaDevice::open (const juce::BigInteger& inputs, const juce::BigInteger& outputs, double rate, int bufferSize)
{
    close();
    closeEndedHolds(); // a hung device that woke may hold the card this one needs
    held();
    return hold->open (inputs, outputs, rate, bufferSize);
}

void AlsaDevice::close()
{
    stop();
    if (hold != nullptr && ! hold->close (closePatience))
        leaveHanging (std::move (hold));
}

bool AlsaDevice::isOpen()
{
    return hold != nullptr && hold->device().isOpen();
}

void AlsaDevice::start (juce::AudioIODeviceCallback* newCallback)
{
    if (! isOpen())
        newCallback = nullptr;
    if (newCallback != nullptr)
        newCallback->audioDeviceAboutToStart (this);
    if (hold != nullptr)
        hold->callBack (newCallback);
    callback = newCallback;
}

void AlsaDevice::stop()
{
    if (hold != nullptr)
        hold->callBack (nullptr);
    if (auto* former = std::exchange (callback, nullptr))
        former->audioDeviceStopped();
}

// The framework's device says it no longer plays after an error, also one it got over.
bool AlsaDevice::isPlaying()
{
    return callback != nullptr && hold != nullptr && hold->device().isPlaying();
}

juce::String AlsaDevice::getLastError()
{
    return hold != nullptr ? hold->device().getLastError() : juce::String();
}

juce::BigInteger AlsaDevice::getActiveOutputChannels() const
{
    return hold != nullptr ? hold->device().getActiveOutputChannels() : juce::BigInteger();
}

juce::BigInteger AlsaDevice::getActiveInputChannels() const
{
    return hold != nullptr ? hold->device().getActiveInputChannels() : juce::BigInteger();
}

int AlsaDevice::getXRunCount() const noexcept
{
    return hold != nullptr ? hold->device().getXRunCount() : 0;
}
}
