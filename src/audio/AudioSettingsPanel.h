#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

#include <functional>
#include <memory>

namespace quorvane::appkit
{
// The device, rate and buffer chooser: the framework's selector for a device
// manager, with optional services run on every change of the device (keeping a
// preferred rate, hiding the advanced toggle and the input meter, reporting the rate).
class AudioSettingsPanel final : public juce::Component, private juce::ChangeListener
{
public:
    explicit AudioSettingsPanel (juce::AudioDeviceManager& manager);
    ~AudioSettingsPanel() override;

    std::function<void (double rate, bool matched)> onChange;
    double preferredRate = 0.0;
    bool hideAdvanced = false;
    bool hideInputMeter = false;

    void resized() override;

    // Handles one change message of the device manager.
    void deviceChanged();

    void hideAdvancedButton();
    void suppressInputMeter();

    juce::AudioDeviceSelectorComponent& getSelector() { return *selector; }

    static constexpr int minInputChannels = 8192, maxInputChannels = 8192;
    static constexpr int minOutputChannels = 1, maxOutputChannels = 2;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    juce::AudioDeviceManager& deviceManager;
    std::unique_ptr<juce::AudioDeviceSelectorComponent> selector;
};

// Where the call-out box points, in the owner's coordinates: the footer's
// audio-settings control at the lower right.
juce::Rectangle<int> audioSettingsCalloutArea (juce::Rectangle<int> ownerBounds);

// Opens the panel in a call-out box over `owner` once the microphone question has
// been answered, so the selector can list the inputs. Does nothing if the owner has
// gone by then.
void showAudioSettings (juce::Component& owner, juce::AudioDeviceManager& manager);
}
