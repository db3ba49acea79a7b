#pragma once

#include "audio/AnalysisTap.h"
#include "audio/Convolver.h"
#include "audio/InputRouter.h"
#include "audio/Sound.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace vantor::app
{
// The real-time heart of the application: the device callback that takes the live
// input (through the router) or a looping sample file, convolves it with the current
// IR, crossfades to the dry signal for bypass and feeds the two analysis taps.
//
// Everything but the callback runs on the message thread. The callback takes no lock
// and allocates nothing, except in file mode, where the framework's transport takes
// its own lock and reads the file on the audio thread (no read-ahead buffer).
class Engine : public juce::AudioIODeviceCallback, public Sound
{
public:
    Engine();
    ~Engine() override;

    Engine (const Engine&) = delete;
    Engine& operator= (const Engine&) = delete;

    // Device callback.
    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs,
                                           float* const* outputs, int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
    void audioDeviceStopped() override;

    // Sound.
    void setImpulse (std::vector<float> impulse, double sampleRate, float gain) override;
    bool commitPending() override;
    void setBypass (bool bypassed) override;
    AnalysisTap* outputTap() override { return &outTap; }
    AnalysisTap* inputTap() override { return &inTap; }

    // Sources. `loadFile` opens a sample as the looping file source (an empty title
    // gives the file's name without extension), leaves live-input mode and releases
    // the device's input; a file that cannot be read completely, or that the checks
    // of audio/SampleFileCheck.h refuse, changes nothing. The framework's reader sees a
    // WAV, AIFF or FLAC file without its metadata. Playback is not started.
    bool loadFile (const juce::File& file, const juce::String& title = {});
    void setPlaying (bool play);
    void switchToInput (bool keepPlaying);
    void selectLiveInput();
    void applyInputSelection (bool wanted);

    // A device with output channels is open: without one nothing can be heard.
    bool hasOutput() const;

    // The device's input, as the footer and the input list show it.
    juce::String inputDeviceName() const;
    int inputChannelCount() const;
    std::uint64_t activeInputMask() const;
    void enableAllInputs();

    // State the user interface reads.
    bool isLiveInput() const { return liveInput.load(); }
    bool inputEnabled() const { return inputOn.load(); }
    bool filePlaying() const { return transport.isPlaying(); }
    bool fileSource() const { return readerSource != nullptr; }
    std::atomic<std::uint32_t>& inputSelection() { return router.selection; }
    bool isPrepared() const { return prepared.load(); }
    // How many times the device has called back: a device that stopped stops counting.
    std::uint64_t callbackCount() const { return callbacks.load (std::memory_order_relaxed); }

    // The FFT sizes the convolver's layout uses: what FftWisdom measures for it.
    static std::vector<int> transformSizes();

    juce::AudioDeviceManager deviceManager;
    juce::AudioFormatManager formatManager;
    std::unique_ptr<juce::AudioFormatReaderSource> readerSource;
    juce::AudioTransportSource transport;
    juce::String sampleTitle;
    std::atomic<bool> liveInput { false };
    std::atomic<bool> inputOn { false };
    juce::String savedInputDevice;
    juce::String allInputsKey;
    InputRouter router;

private:
    void processPiece (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
                       int offset, int n);
    void loadStoredImpulse();

    Convolver convolver;
    std::atomic<bool> prepared { false };
    std::atomic<std::uint64_t> callbacks { 0 };
    std::atomic<bool> bypass { false };
    float currentWet = 1.0f;
    float wetStep = 1.0f / 960.0f;
    double deviceRate = 48000.0;
    bool transportReady = false;
    std::vector<float> impulse;
    double impulseRate = 48000.0;
    float impulseGain = 1.0f;
    juce::AudioBuffer<float> scratch;
    AnalysisTap outTap;
    AnalysisTap inTap;
};
}
