#include "audio/AudioSettingsPanel.h"

#include "audio/MicAccess.h"

#include <cmath>

namespace quorvane::appkit
{
AudioSettingsPanel::AudioSettingsPanel (juce::AudioDeviceManager& manager) : deviceManager (manager)
{
    selector = std::make_unique<juce::AudioDeviceSelectorComponent> (manager, minInputChannels, maxInputChannels,
                                                                      minOutputChannels, maxOutputChannels,
                                                                      false, false, false, true);
    addAndMakeVisible (*selector);
    deviceManager.addChangeListener (this);
    setSize (460, 380);
}

AudioSettingsPanel::~AudioSettingsPanel()
{
    deviceManager.removeChangeListener (this);
    selector.reset();
}

void AudioSettingsPanel::resized() { selector->setBounds (getLocalBounds()); }

void AudioSettingsPanel::changeListenerCallback (juce::ChangeBroadcaster*) { deviceChanged(); }

void AudioSettingsPanel::deviceChanged()
{
    auto* device = deviceManager.getCurrentAudioDevice();
    double rate = device != nullptr ? device->getCurrentSampleRate() : 0.0;

    if (device != nullptr && preferredRate > 0.0 && std::abs (rate - preferredRate) >= 0.5)
    {
        auto setup = deviceManager.getAudioDeviceSetup();
        setup.sampleRate = preferredRate;
        deviceManager.setAudioDeviceSetup (setup, true); // a refusal shows up as matched = false
        if (auto* reopened = deviceManager.getCurrentAudioDevice())
            rate = reopened->getCurrentSampleRate();
    }

    if (hideAdvanced)
        hideAdvancedButton();
    if (hideInputMeter)
        suppressInputMeter();

    if (onChange)
        onChange (rate, preferredRate <= 0.0 || std::abs (rate - preferredRate) < 0.5);
}

namespace
{
// Depth first, each child before its own children; stops at the first match.
juce::Component* findFirst (juce::Component& parent, const std::function<bool (juce::Component&)>& matches)
{
    for (auto* child : parent.getChildren())
    {
        if (matches (*child))
            return child;
        if (auto* found = findFirst (*child, matches))
            return found;
    }
    return nullptr;
}
}

void AudioSettingsPanel::hideAdvancedButton()
{
    auto* found = findFirst (*selector, [] (juce::Component& c)
    {
        auto* button = dynamic_cast<juce::Button*> (&c);
        return button != nullptr && button->getClickingTogglesState();
    });
    if (auto* button = dynamic_cast<juce::Button*> (found))
    {
        button->setToggleState (false, juce::dontSendNotification);
        button->setVisible (false);
    }
}

void AudioSettingsPanel::suppressInputMeter()
{
    auto* meter = findFirst (*selector, [] (juce::Component& c)
    {
        return c.getNumChildComponents() == 0 && dynamic_cast<juce::Button*> (&c) == nullptr
               && dynamic_cast<juce::Timer*> (&c) != nullptr;
    });
    if (meter != nullptr)
        meter->setVisible (false);
}

juce::Rectangle<int> audioSettingsCalloutArea (juce::Rectangle<int> bounds)
{
    const int w = bounds.getWidth(), h = bounds.getHeight();
    const int span = std::max (0, w - 16);
    const int a = std::min (span, 74);
    const int strip = std::min (h, 34);
    return { bounds.getX() + span - a + 8, bounds.getY() + h - strip + 5, a, std::max (0, strip - 10) };
}

void showAudioSettings (juce::Component& owner, juce::AudioDeviceManager& manager)
{
    juce::Component::SafePointer<juce::Component> token (&owner);
    vantor::app::requestMicAccess ([token, &manager]
    {
        if (token == nullptr)
            return;
        juce::CallOutBox::launchAsynchronously (std::make_unique<AudioSettingsPanel> (manager),
                                                audioSettingsCalloutArea (token->getLocalBounds()), token.getComponent());
    });
}
}
