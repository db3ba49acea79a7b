#pragma once

#include "audio/AlsaDeviceHold.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

// An ALSA device as the device manager sees it: the framework's device, held so that
// a close never pulls the sound library's handle from under a thread that hangs in it
// (AlsaDeviceHold.h). Such a device is left as it is, and the device opens anew on a
// new framework device for the same names, so any change in the audio settings, a quit
// or a reopening after a loss goes on as with a device that runs.
namespace vantor::app
{
class AlsaDevice final : public juce::AudioIODevice
{
public:
    // `first` was made by `type` for these names; `type` makes the later ones.
    AlsaDevice (std::shared_ptr<juce::AudioIODeviceType> type, juce::String outputName, juce::String inputName,
                std::unique_ptr<juce::AudioIODevice> first);
    ~AlsaDevice() override;

    // The names it was made for, as its type lists them.
    const juce::String outputName, inputName;

    juce::StringArray getOutputChannelNames() override { return held().getOutputChannelNames(); }
    juce::StringArray getInputChannelNames() override { return held().getInputChannelNames(); }
    juce::Array<double> getAvailableSampleRates() override { return held().getAvailableSampleRates(); }
    juce::Array<int> getAvailableBufferSizes() override { return held().getAvailableBufferSizes(); }
    int getDefaultBufferSize() override { return held().getDefaultBufferSize(); }

    juce::String open (const juce::BigInteger& inputs, const juce::BigInteger& outputs, double rate, int bufferSize) override;
    void close() override;
    bool isOpen() override;
    void start (juce::AudioIODeviceCallback* callback) override;
    void stop() override;
    bool isPlaying() override;
    juce::String getLastError() override;

    int getCurrentBufferSizeSamples() override { return held().getCurrentBufferSizeSamples(); }
    double getCurrentSampleRate() override { return held().getCurrentSampleRate(); }
    int getCurrentBitDepth() override { return held().getCurrentBitDepth(); }
    juce::BigInteger getActiveOutputChannels() const override;
    juce::BigInteger getActiveInputChannels() const override;
    int getOutputLatencyInSamples() override { return held().getOutputLatencyInSamples(); }
    int getInputLatencyInSamples() override { return held().getInputLatencyInSamples(); }
    int getXRunCount() const noexcept override;

private:
    // The framework device in hand, a new one when the last was left hanging.
    juce::AudioIODevice& held();

    std::shared_ptr<juce::AudioIODeviceType> type;
    std::unique_ptr<AlsaDeviceHold> hold;
    juce::AudioIODeviceCallback* callback = nullptr;
};
}
