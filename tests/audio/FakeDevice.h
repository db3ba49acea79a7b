#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <cstdint>
#include <utility>

// A sound card that exists only in memory. Tests either hand it to a callback
// directly or let a device manager open it through `FakeDeviceType`, so no test
// ever touches ALSA or JACK.
namespace testing_support
{
class FakeDevice : public juce::AudioIODevice
{
public:
    FakeDevice (double rate, int block, int inputs = 2, std::uint64_t activeInputs = 0x3,
                const juce::String& name = "Fake Device", const juce::String& typeName = "Fake")
        : juce::AudioIODevice (name, typeName), rate (rate), block (block), inputs (inputs)
    {
        for (int i = 0; i < 64; ++i)
            if (((activeInputs >> i) & 1u) != 0)
                active.setBit (i);
    }

    juce::StringArray getOutputChannelNames() override { return { "Out 1", "Out 2" }; }
    juce::StringArray getInputChannelNames() override
    {
        juce::StringArray names;
        for (int i = 0; i < inputs; ++i)
            names.add ("In " + juce::String (i + 1));
        return names;
    }
    // Offers the common rates besides its own, so a caller can ask for one it refuses.
    juce::Array<double> getAvailableSampleRates() override
    {
        juce::Array<double> rates { 44100.0, 48000.0 };
        rates.addIfNotAlreadyThere (rate);
        return rates;
    }
    juce::Array<int> getAvailableBufferSizes() override { return { block }; }
    int getDefaultBufferSize() override { return block; }

    // The device keeps its own rate whatever it is asked for, like hardware that
    // refuses a change; `requestedRates` records what each open asked for.
    juce::String open (const juce::BigInteger& ins, const juce::BigInteger&, double requestedRate, int) override
    {
        requestedRates.add (requestedRate);
        if (refusal.isNotEmpty())
            return refusal;
        active = ins;
        active.setRange (inputs, 4096, false);
        opened = true;
        return {};
    }
    void close() override
    {
        stop();
        opened = false;
    }
    bool isOpen() override { return opened; }
    void start (juce::AudioIODeviceCallback* cb) override
    {
        if (cb != nullptr)
            cb->audioDeviceAboutToStart (this);
        callback = cb;
    }
    void stop() override
    {
        if (auto* cb = std::exchange (callback, nullptr))
            cb->audioDeviceStopped();
    }
    bool isPlaying() override { return callback != nullptr && ! failed; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return block; }
    double getCurrentSampleRate() override { return rate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return 3; }
    juce::BigInteger getActiveInputChannels() const override { return active; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    double rate;
    int block;
    int inputs;
    juce::BigInteger active;
    juce::Array<double> requestedRates;
    // What an unplugged card does: it stops calling back and says it no longer plays,
    // still open.
    void failByItself() { failed = true; }

    juce::String refusal; // what open answers instead of opening, like a busy card
    bool opened = false;
    bool failed = false;
    juce::AudioIODeviceCallback* callback = nullptr;
};

// Two input devices ("Fake In A" with 8 channels, "Fake In B" with 4) and one
// output device, all running at `rate`; or, unlisted, no devices at all, as on a
// machine without a sound card.
class FakeDeviceType : public juce::AudioIODeviceType
{
public:
    explicit FakeDeviceType (double rate = 48000.0, const juce::String& typeName = "Fake")
        : juce::AudioIODeviceType (typeName), rate (rate)
    {
    }

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool wantInputNames) const override
    {
        if (! listed)
            return {};
        if (wantInputNames)
            return { "Fake In A", "Fake In B" };
        return { "Fake Out" };
    }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override
    {
        return device == nullptr ? -1 : getDeviceNames (asInput).indexOf (device->getName());
    }
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice (const juce::String& outputName, const juce::String& inputName) override
    {
        const int inputs = inputName == "Fake In A" ? 8 : inputName == "Fake In B" ? 4 : 0;
        ++created;
        lastCreated = new FakeDevice (rate, 256, inputs, 0, inputName.isNotEmpty() ? inputName : outputName, getTypeName());
        lastCreated->refusal = refusal;
        return lastCreated;
    }

    double rate;
    bool listed = true;
    juce::String refusal; // handed to every device it makes
    FakeDevice* lastCreated = nullptr; // owned by the device manager
    int created = 0;
};
}
