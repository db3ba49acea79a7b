/*
 * Puts a main component in a state without a working audio output and checks what PLAY does, what
 * the user is told and how sound returns. Fake device types decide whether a device refuses to
 * open, is missing from the list or stops by itself. Sound comes back either when the test opens a
 * device through the device manager or when recovery finds the lost one listed again. The tests
 * then run the fake device by hand and measure the peak of its output.
 */
#include "EngineDrive.h"
#include "FooterPlay.h"

#include "audio/AudioSettingsPanel.h"

#include <algorithm>
#include <atomic>
#include <cmath>

using namespace main_testing;
using testing_support::FakeDeviceType;

namespace
{
// Negative swings count as much as positive ones, and an empty block gives 0.
float peakOf (const std::vector<float>& x)
{
    float peak = 0.0f;
    for (float v : x)
        peak = std::max (peak, std::abs (v));
    return peak;
}

// Says the stopped device is listed again once the test plugs it back in.
struct PluggedLookout : vantor::app::DeviceRecovery::Lookout
{
    explicit PluggedLookout (std::shared_ptr<std::atomic<bool>> p) : plugged (std::move (p)) {}
    // The wanted device is ignored, as the test has only one. The flag is shared and atomic, so
    // the test can change it while the component owns the lookout, whichever thread asks.
    bool listed (const vantor::app::DeviceRecovery::Wanted&) override { return plugged->load(); }
    std::shared_ptr<std::atomic<bool>> plugged;
};

// Starts with no audio output: a sound card that refuses to open, or none at all.
class NoOutputThreaded : public MainFixture
{
protected:
    // Like make(), but the test chooses the device types instead of getting the fixture's single
    // type.
    std::unique_ptr<MainComponent> makeWith (const std::function<void (juce::AudioDeviceManager&)>& types)
    {
        return std::make_unique<MainComponent> (false, types);
    }

    static std::string typeBoxText (juce::AudioDeviceManager& devices)
    {
        quorvane::appkit::AudioSettingsPanel panel (devices);
        // The type box is recognised by having exactly two entries, so this works only with two
        // registered device types.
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
        // Set before the type is handed over, so that the component's first attempt to open a
        // device already fails with this text.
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

    // The second press plays nothing either, but the reason has been given and no further alert
    // may open.
    pressPlay (*main);
    EXPECT_FALSE (engine.filePlaying());
    EXPECT_FALSE (takeAlert().has_value());

    // The user opens a device that works: PLAY plays and the output carries sound.
    deviceType->refusal = {};
    auto setup = engine.deviceManager.getAudioDeviceSetup();
    setup.outputDeviceName = "Fake Out";
    // JUCE returns an error text here, so an empty one means that the device was opened.
    ASSERT_EQ (engine.deviceManager.setAudioDeviceSetup (setup, true), "");
    ASSERT_TRUE (engine.hasOutput());
    ASSERT_TRUE (settle (*main));
    ASSERT_TRUE (pressPlay (*main));
    EXPECT_TRUE (engine.filePlaying());
    settleEngine (*deviceType->lastCreated);
    // The threshold of 1e-4 is about -80 dB below full scale, so silence fails the check and a
    // quiet riff still passes.
    EXPECT_GT (peakOf (runDevice (*deviceType->lastCreated, 100)), 1e-4f);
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
            // Neither type lists a device, yet both are registered, which gives the type box the
            // two entries typeBoxText looks for.
            type->listed = false;
            devices.addAudioDeviceType (std::move (type));
        }
    });
    auto& devices = main->audioEngine().deviceManager;
    // The first type registered is the current one even though it has no device to offer.
    EXPECT_EQ (devices.getCurrentAudioDeviceType().toStdString(), "Fake");
    EXPECT_EQ (typeBoxText (devices), "Fake");

    ASSERT_TRUE (pressPlay (*main));
    EXPECT_FALSE (main->audioEngine().filePlaying());
    const auto alert = takeAlert();
    ASSERT_TRUE (alert.has_value());
    EXPECT_TRUE (alert->second.contains ("No output device was found")) << alert->second;
    ASSERT_TRUE (settle (*main));
}

TEST_F (NoOutputThreaded, AnUnpluggedCardIsShownAsNoOutputAndPlaysOnWhenPluggedBackIn)
{
    const auto main = make();
    auto plugged = std::make_shared<std::atomic<bool>> (true);
    main->useDeviceLookout (std::make_unique<PluggedLookout> (plugged));
    auto& engine = main->audioEngine();
    ASSERT_TRUE (settle (*main));
    ASSERT_TRUE (pressPlay (*main));
    settleEngine (*deviceType->lastCreated);
    ASSERT_GT (peakOf (runDevice (*deviceType->lastCreated, 100)), 1e-4f);

    // Unplugged: the card stops; PLAY is dimmed and, pressed, says why.
    *plugged = false;
    // The card is taken off both lists before it stops, so recovery cannot find it again straight
    // away.
    deviceType->listed = false;
    deviceType->lastCreated->failByItself();
    ASSERT_NO_FATAL_FAILURE (expectShownLost (*main, "\"Fake Out\" (Fake)"));

    // Plugged back in: the riff plays on through a new device.
    const int created = deviceType->created;
    // The type lists the card before the lookout reports it, so a recovery that begins at once has
    // a device to open.
    deviceType->listed = true;
    *plugged = true;
    ASSERT_TRUE (pumpUntil ([&] { return engine.hasOutput(); }, 10000));
    // Exactly one new device has been created, and PLAY was not pressed again: recovery alone
    // resumed the riff.
    EXPECT_EQ (deviceType->created, created + 1);
    EXPECT_TRUE (playShownLit (*main));
    settleEngine (*deviceType->lastCreated);
    EXPECT_GT (peakOf (runDevice (*deviceType->lastCreated, 100)), 1e-4f);
    ASSERT_TRUE (settle (*main));
}
