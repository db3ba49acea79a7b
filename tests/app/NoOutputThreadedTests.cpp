#include "EngineDrive.h"

#include "app/FooterLayout.h"
#include "audio/AudioSettingsPanel.h"
#include "panel/Look.h"
#include "support/ImageInk.h"

#include <algorithm>
#include <cmath>

using namespace main_testing;
using testing_support::FakeDeviceType;

namespace
{
// Starts with no audio output: a sound card that refuses to open, or none at all.
class NoOutputThreaded : public MainFixture
{
protected:
    std::unique_ptr<MainComponent> makeWith (const std::function<void (juce::AudioDeviceManager&)>& types)
    {
        return std::make_unique<MainComponent> (false, types);
    }

    static bool pressPlay (MainComponent& main) { return main.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)); }

    // The PLAY pill is drawn lit (orange): the footer says the source plays.
    static bool playShownLit (MainComponent& main)
    {
        auto image = testing_support::clearImage (main.getWidth(), main.getHeight());
        juce::Graphics g (image);
        main.paint (g);
        const vantor::app::FooterLayout f (main.getWidth(), main.getHeight(), true, false);
        return testing_support::hasColour (image.getClippedImage (f.play), vantor::look().orange);
    }

    static std::string typeBoxText (juce::AudioDeviceManager& devices)
    {
        quorvane::appkit::AudioSettingsPanel panel (devices);
        for (auto* child : panel.getSelector().getChildren())
            if (auto* box = dynamic_cast<juce::ComboBox*> (child); box != nullptr && box->getNumItems() == 2)
                return box->getText().toStdString();
        return "(no type box)";
    }
};
}

TEST_F (NoOutputThreaded, ADeviceThatFailsToOpenPlaysNothingSaysWhyOnceAndALaterDevicePlays)
{
    const auto main = makeWith ([this] (juce::AudioDeviceManager& devices) {
        auto type = std::make_unique<FakeDeviceType>();
        type->refusal = "Fake Out is busy";
        deviceType = type.get();
        devices.addAudioDeviceType (std::move (type));
    });
    auto& engine = main->audioEngine();
    ASSERT_FALSE (engine.hasOutput());

    ASSERT_TRUE (pressPlay (*main));
    EXPECT_FALSE (engine.filePlaying());
    const auto alert = takeAlert();
    ASSERT_TRUE (alert.has_value());
    EXPECT_EQ (alert->first, "No audio output");
    EXPECT_TRUE (alert->second.contains ("Fake Out is busy")) << alert->second;
    EXPECT_TRUE (alert->second.contains ("AUDIO")) << alert->second;

    pressPlay (*main);
    EXPECT_FALSE (engine.filePlaying());
    EXPECT_FALSE (takeAlert().has_value());

    // The user opens a device that works: PLAY plays and the output carries sound.
    deviceType->refusal = {};
    auto setup = engine.deviceManager.getAudioDeviceSetup();
    setup.outputDeviceName = "Fake Out";
    ASSERT_EQ (engine.deviceManager.setAudioDeviceSetup (setup, true), "");
    ASSERT_TRUE (engine.hasOutput());
    ASSERT_TRUE (settle (*main));
    ASSERT_TRUE (pressPlay (*main));
    EXPECT_TRUE (engine.filePlaying());
    settleEngine (*deviceType->lastCreated);
    const auto out = runDevice (*deviceType->lastCreated, 100);
    float peak = 0.0f;
    for (float x : out)
        peak = std::max (peak, std::abs (x));
    EXPECT_GT (peak, 1e-4f);
    EXPECT_TRUE (playShownLit (*main));

    // The device goes away while the riff plays: the footer no longer says it plays.
    engine.deviceManager.closeAudioDevice();
    EXPECT_FALSE (playShownLit (*main));
    EXPECT_FALSE (takeAlert().has_value());
}

TEST_F (NoOutputThreaded, WithoutAnyDeviceTheSettingsShowADeviceTypeAndPlaySaysSo)
{
    const auto main = makeWith ([] (juce::AudioDeviceManager& devices) {
        for (const char* name : { "Fake", "Other" })
        {
            auto type = std::make_unique<FakeDeviceType> (48000.0, name);
            type->listed = false;
            devices.addAudioDeviceType (std::move (type));
        }
    });
    auto& devices = main->audioEngine().deviceManager;
    EXPECT_EQ (devices.getCurrentAudioDeviceType().toStdString(), "Fake");
    EXPECT_EQ (typeBoxText (devices), "Fake");

    ASSERT_TRUE (pressPlay (*main));
    EXPECT_FALSE (main->audioEngine().filePlaying());
    const auto alert = takeAlert();
    ASSERT_TRUE (alert.has_value());
    EXPECT_TRUE (alert->second.contains ("No output device was found")) << alert->second;
    ASSERT_TRUE (settle (*main));
}
