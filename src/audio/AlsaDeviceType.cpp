#include "audio/AlsaDeviceType.h"

#include "audio/AlsaDevice.h"

namespace vantor::app
{
AlsaDeviceType::AlsaDeviceType()
    : juce::AudioIODeviceType ("ALSA"), framework (juce::AudioIODeviceType::createAudioIODeviceType_ALSA())
{
}

int AlsaDeviceType::getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const
{
    const auto* alsa = dynamic_cast<AlsaDevice*> (device);
    if (alsa == nullptr)
        return -1;
    return getDeviceNames (asInput).indexOf (asInput ? alsa->inputName : alsa->outputName);
}

juce::AudioIODevice* AlsaDeviceType::createDevice (const juce::String& outputName, const juce::String& inputName)
{
    closeEndedHolds();
    std::unique_ptr<juce::AudioIODevice> device (framework->createDevice (outputName, inputName));
    if (device == nullptr)
        return nullptr;
    return new AlsaDevice (framework, outputName, inputName, std::move (device));
}
}
