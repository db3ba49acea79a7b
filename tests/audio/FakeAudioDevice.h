/*
 * Nothing here runs a thread: the device only records what it is told, and audio moves only when a
 * test calls the stored callback itself. A spec is copied into the type and from there into each
 * device it creates. Opening settles the rate and block size that the getters then report,
 * starting hands over the callback, and stopping takes it back. The fields are public so that a
 * test can inspect them after the manager has acted.
 */
#pragma once

// A stand-in audio interface for tests: a device that a test drives by hand, and a
// device type that the device manager can open instead of ALSA or JACK.
#include <juce_audio_devices/juce_audio_devices.h>

namespace testing_support
{
struct FakeDeviceSpec
{
    // Also the key by which the type recognises its device, in both lookup and creation.
    juce::String name { "Fake Interface" };
    juce::Array<double> rates { 44100.0, 48000.0 };
    juce::Array<int> bufferSizes { 64, 128, 256, 512 };
    int inputs = 2;
    int outputs = 2;
    double startRate = 44100.0; // the rate the device comes up at
    bool refusesOtherRates = false; // keeps startRate whatever it is asked for
};

class FakeAudioDevice final : public juce::AudioIODevice
{
public:
    // The base is initialised before spec, so the name is read before s is moved from.
    explicit FakeAudioDevice (FakeDeviceSpec s) : juce::AudioIODevice (s.name, "Fake"), spec (std::move (s)) {}

    juce::StringArray getOutputChannelNames() override { return channelNames ("OUT", spec.outputs); }
    juce::StringArray getInputChannelNames() override { return channelNames ("IN", spec.inputs); }
    juce::Array<double> getAvailableSampleRates() override { return spec.rates; }
    juce::Array<int> getAvailableBufferSizes() override { return spec.bufferSizes; }
    int getDefaultBufferSize() override { return spec.bufferSizes.isEmpty() ? 256 : spec.bufferSizes.getFirst(); }

    juce::String open (const juce::BigInteger& ins, const juce::BigInteger& outs, double rate, int block) override
    {
        // Recorded before any substitution, so a test can compare what was asked with what the
        // device came up at.
        requestedRates.add (rate);
        activeIns = ins;
        activeOuts = outs;
        // With the default spec, asking for 48000 gives 48000 and asking for 0 gives 44100. With
        // refusesOtherRates set, 48000 also gives 44100. The rate is not checked against
        // spec.rates.
        currentRate = (spec.refusesOtherRates || rate <= 0) ? spec.startRate : rate;
        // Zero or a negative block means the default, which is the first listed size: 64 unless
        // the spec changes it.
        currentBlock = block > 0 ? block : getDefaultBufferSize();
        opened = true;
        ++openCount;
        return {};
    }

    void close() override { opened = false; }
    bool isOpen() override { return opened; }

    void start (juce::AudioIODeviceCallback* cb) override
    {
        // Stored before the notification, so isPlaying() is already true inside
        // audioDeviceAboutToStart. A null callback leaves the device not playing.
        callback = cb;
        if (callback != nullptr)
            callback->audioDeviceAboutToStart (this);
    }

    void stop() override
    {
        // The pointer is cleared before the call, so a second stop() notifies nobody.
        if (auto* cb = std::exchange (callback, nullptr))
            cb->audioDeviceStopped();
    }

    bool isPlaying() override { return callback != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return currentBlock; }
    double getCurrentSampleRate() override { return currentRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOuts; }
    juce::BigInteger getActiveInputChannels() const override { return activeIns; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    FakeDeviceSpec spec;
    juce::BigInteger activeIns, activeOuts;
    double currentRate = 0.0;
    int currentBlock = 0;
    // Keeps counting across close(), so a reopen shows up as 2.
    int openCount = 0;
    juce::Array<double> requestedRates; // what each open asked for
    bool opened = false;
    juce::AudioIODeviceCallback* callback = nullptr;

private:
    static juce::StringArray channelNames (const juce::String& prefix, int count)
    {
        juce::StringArray names;
        for (int i = 0; i < count; ++i)
            names.add (prefix + " " + juce::String (i + 1));
        return names;
    }
};

// Register it with AudioDeviceManager::addAudioDeviceType before anything scans,
// so the manager never looks for real hardware.
class FakeAudioDeviceType final : public juce::AudioIODeviceType
{
public:
    explicit FakeAudioDeviceType (FakeDeviceSpec s) : juce::AudioIODeviceType ("Fake"), spec (std::move (s)) {}

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool) const override { return { spec.name }; }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* d, bool) const override { return d != nullptr && d->getName() == spec.name ? 0 : -1; }
    bool hasSeparateInputsAndOutputs() const override { return false; }

    juce::AudioIODevice* createDevice (const juce::String& output, const juce::String& input) override
    {
        // One matching name is enough, and an empty output name passes as well, which lets an
        // input-only request through.
        if (output != spec.name && input != spec.name && output.isNotEmpty())
            return nullptr;
        // The caller takes ownership; this pointer follows only the newest device and is valid
        // only while its owner keeps it.
        lastCreated = new FakeAudioDevice (spec);
        return lastCreated;
    }

    FakeDeviceSpec spec;
    FakeAudioDevice* lastCreated = nullptr; // owned by the device manager
};
}
