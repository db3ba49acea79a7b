#include "app/AudioRestore.h"

#include "app/MainComponent.h"
#include "audio/MicAccess.h"
#include "audio/SystemDeviceTypes.h"
#include "presets/Places.h"

// The audio device as the settings file left it, opened without input while the
// capture permission is still to be asked, and the kept FFT plans.
namespace vantor::app
{
bool namesInputDevice (const juce::XmlElement& saved)
{
    return saved.getStringAttribute ("audioDeviceName").isNotEmpty()
           || saved.getStringAttribute ("audioInputDeviceName").isNotEmpty();
}

std::unique_ptr<juce::XmlElement> withoutInput (const juce::XmlElement& saved)
{
    auto copy = std::make_unique<juce::XmlElement> (saved);
    const auto combined = copy->getStringAttribute ("audioDeviceName");
    if (combined.isNotEmpty())
        copy->setAttribute ("audioOutputDeviceName", combined);
    copy->removeAttribute ("audioDeviceName");
    copy->removeAttribute ("audioInputDeviceName");
    copy->removeAttribute ("audioDeviceInChans");
    return copy;
}

void MainComponent::restoreAudio()
{
    const std::shared_ptr<const juce::XmlElement> saved = parseWholeXml (settings.file->getValue (settingsKeys::audio));
    std::unique_ptr<juce::XmlElement> outputOnly;
    if (saved != nullptr && ! micAccessDetermined() && namesInputDevice (*saved))
        outputOnly = withoutInput (*saved);

    openAudioDevice (outputOnly != nullptr ? outputOnly.get() : saved.get());
    if (outputOnly != nullptr)
    {
        std::weak_ptr<int> token = aliveToken;
        requestMicAccess ([this, token, saved] {
            if (! token.expired())
                openAudioDevice (saved.get());
        });
    }
    engine->deviceManager.addAudioCallback (engine.get());
    deviceRecovery = std::make_unique<DeviceRecovery> (
        engine->deviceManager, [e = engine.get()] { return e->callbackCount(); }, std::make_unique<SystemDeviceLookout>());
    startFftWisdom();
}

void MainComponent::openAudioDevice (const juce::XmlElement* saved)
{
    auto& devices = engine->deviceManager;
    const auto error = devices.initialise (0, 2, saved, true, {}, nullptr);
    outputError = engine->hasOutput() ? juce::String() : error.trim();

    // With no device anywhere the manager names no device type, and the audio
    // settings would show an empty type box with no device list below it.
    const auto& types = devices.getAvailableDeviceTypes();
    if (devices.getCurrentAudioDeviceType().isEmpty() && ! types.isEmpty())
        devices.setCurrentAudioDeviceType (types.getFirst()->getTypeName(), false);
}

void MainComponent::startFftWisdom()
{
    // Measuring the convolver's transform sizes takes about a second on a thread of
    // its own, once: later starts load the plans from the file.
    if (standalone)
        fftWisdom = std::make_unique<FftWisdom> (
            std::filesystem::path (places::settingsFolder().getChildFile ("Bass Loftwright.fftw-wisdom").getFullPathName().toStdString()),
            Engine::transformSizes());
}
}
