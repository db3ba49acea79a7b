#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

// The ALSA devices the audio settings offer: the framework's, as it lists them, each
// opened as an AlsaDevice, which a thread hung in the sound library cannot crash.
namespace vantor::app
{
class AlsaDeviceType final : public juce::AudioIODeviceType
{
public:
    AlsaDeviceType();

    void scanForDevices() override { framework->scanForDevices(); }
    juce::StringArray getDeviceNames (bool wantInputNames) const override { return framework->getDeviceNames (wantInputNames); }
    int getDefaultDeviceIndex (bool forInput) const override { return framework->getDefaultDeviceIndex (forInput); }
    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override;
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice (const juce::String& outputName, const juce::String& inputName) override;

private:
    // Shared with the devices it made, which may outlive it while their thread hangs.
    std::shared_ptr<juce::AudioIODeviceType> framework;
};
}
