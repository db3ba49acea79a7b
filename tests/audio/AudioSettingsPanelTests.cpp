/*
 * Runs the audio settings panel against a fake device to see how it treats a preferred sample
 * rate. Each test opens the device through the fixture, then calls deviceChanged directly instead
 * of waiting for a notification. The outcome is read from the panel's reports, the rates requested
 * of the device and the manager's setup.
 */
#include "audio/AudioSettingsPanel.h"

#include "audio/FakeDevice.h"

#include <gtest/gtest.h>

using quorvane::appkit::AudioSettingsPanel;
using testing_support::FakeDeviceType;

namespace
{
struct AudioSettings : testing::Test
{
    // Declared first, so JUCE is set up before the manager exists and shut down after it is gone.
    juce::ScopedJuceInitialiser_GUI gui;
    juce::AudioDeviceManager manager;
    FakeDeviceType* type = nullptr;

    void open (double rate = 48000.0)
    {
        auto fake = std::make_unique<FakeDeviceType> (rate);
        // Keeps a plain pointer before ownership moves to the manager; it is valid only while the
        // manager holds the type.
        type = fake.get();
        manager.addAudioDeviceType (std::move (fake));
        manager.setCurrentAudioDeviceType ("Fake", true);
        ASSERT_TRUE (manager.initialise (0, 2, nullptr, true).isEmpty());
        ASSERT_NE (manager.getCurrentAudioDevice(), nullptr);
    }
};
}

TEST_F (AudioSettings, PanelSizeAndCalloutArea)
{
    open();
    AudioSettingsPanel panel (manager);
    EXPECT_EQ (panel.getWidth(), 460);
    EXPECT_EQ (panel.getHeight(), 380);
    // The area keeps 8 pixels free at the right (960 - 878 - 74) and 5 below (530 - 501 - 24). In
    // the tiny window these margins leave nothing, and the size becomes zero, not negative.
    EXPECT_EQ (quorvane::appkit::audioSettingsCalloutArea ({ 0, 0, 960, 530 }), juce::Rectangle<int> (878, 501, 74, 24));
    EXPECT_EQ (quorvane::appkit::audioSettingsCalloutArea ({ 0, 0, 10, 8 }), juce::Rectangle<int> (8, 5, 0, 0));
}

TEST_F (AudioSettings, RefusedPreferredRateReportsUnmatched)
{
    open (44100.0);

    AudioSettingsPanel panel (manager);
    panel.preferredRate = 48000.0;
    std::vector<std::pair<double, bool>> reports;
    panel.onChange = [&] (double rate, bool matched) { reports.emplace_back (rate, matched); };
    auto* device = type->lastCreated;
    // Forgets the rates requested while opening, so that only the panel's own request is counted.
    device->requestedRates.clear();
    panel.deviceChanged();

    ASSERT_EQ (reports.size(), 1u);
    EXPECT_EQ (reports.front(), std::make_pair (44100.0, false));
    EXPECT_EQ (manager.getAudioDeviceSetup().sampleRate, 44100.0);
    EXPECT_EQ (device->requestedRates.size() == 0 ? 0 : device->requestedRates.getLast(), 48000.0);
    // A refused rate is asked for once and not tried again.
    EXPECT_EQ (std::count (device->requestedRates.begin(), device->requestedRates.end(), 48000.0), 1);
}

TEST_F (AudioSettings, RateWithinHalfAHertzIsKept)
{
    open (48000.3);
    auto* device = type->lastCreated;
    device->requestedRates.clear();

    AudioSettingsPanel panel (manager);
    panel.preferredRate = 48000.0;
    std::vector<std::pair<double, bool>> reports;
    panel.onChange = [&] (double rate, bool matched) { reports.emplace_back (rate, matched); };
    panel.deviceChanged();

    ASSERT_EQ (reports.size(), 1u);
    // 48000.3 is 0.3 Hz from the preferred rate and counts as matched, but the report carries the
    // device's actual rate.
    EXPECT_EQ (reports.front(), std::make_pair (48000.3, true));
    EXPECT_TRUE (device->requestedRates.isEmpty());
}

TEST_F (AudioSettings, PlainPanelChangesNothing)
{
    open();
    const auto before = manager.getAudioDeviceSetup();
    {
        // The scope ends the panel before the comparison, so its destruction must leave the setup
        // alone too.
        AudioSettingsPanel panel (manager);
        panel.deviceChanged();
    }
    EXPECT_EQ (manager.getAudioDeviceSetup(), before);
}
