/*
 * Changes the audio device under a running main component and checks whether the live input or the
 * riff is heard afterwards. Each test brings the component into a starting state by key press or
 * menu id, edits the device setup through change, and pumps messages so that the component can
 * react. It then reads the engine's flags and the settings file, and ends by letting the component
 * settle.
 */
#include "EngineDrive.h"

#include "app/InputChoice.h"

using namespace main_testing;

namespace
{
class DeviceChangeThreaded : public MainFixture
{
protected:
    // What the audio settings do: the current setup with some of it changed.
    static void change (MainComponent& main, const std::function<void (juce::AudioDeviceManager::AudioDeviceSetup&)>& edit)
    {
        auto& devices = main.audioEngine().deviceManager;
        // This is a copy of the setup in use, so whatever the edit leaves alone is handed back
        // unchanged.
        auto setup = devices.getAudioDeviceSetup();
        edit (setup);
        // The true marks the setup as one the user chose, not as a fallback of the device manager.
        devices.setAudioDeviceSetup (setup, true);
    }

    static void withInput (juce::AudioDeviceManager::AudioDeviceSetup& s, const char* device)
    {
        s.inputDeviceName = device;
        // With the default channels on, the device manager ignores the mask below and picks the
        // channels itself.
        s.useDefaultInputChannels = false;
        s.inputChannels.clear();
        s.inputChannels.setBit (0);
    }

    static int selected (MainComponent& main)
    {
        // Bits 8 to 15 of the packed selection hold the channel, counted from 0: 0x0500 gives 5.
        return (int) ((main.audioEngine().inputSelection().load() >> 8) & 0xffu);
    }
};
}

TEST_F (DeviceChangeThreaded, AnInputThatAppearsWhileARiffPlaysTakesOverAndPlays)
{
    const auto main = make();
    ASSERT_TRUE (main->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    change (*main, [] (auto& s) { withInput (s, "Fake In B"); });
    // The device manager announces a change through the message queue, so the takeover has not
    // happened until messages are pumped.
    pumpFor (50);
    EXPECT_TRUE (main->audioEngine().isLiveInput());
    EXPECT_TRUE (main->audioEngine().inputEnabled());
    EXPECT_EQ (main->settingsFile()->getValue ("sample"), "input:");
    // Nothing was remembered for the device: its first enabled channel is.
    EXPECT_EQ (main->settingsFile()->getValue ("inputOf Fake In B"), "1");
    ASSERT_TRUE (settle (*main));
}

TEST_F (DeviceChangeThreaded, ABufferSizeOrRateChangeWhileARiffPlaysKeepsTheRiff)
{
    const auto main = make();
    ASSERT_TRUE (main->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    pumpFor (50);
    // Both edits go to the same component, so the second one meets a riff that has already
    // survived a change.
    for (const auto& edit : std::vector<std::function<void (juce::AudioDeviceManager::AudioDeviceSetup&)>> {
             [] (auto& s) { s.bufferSize = 512; }, [] (auto& s) { s.sampleRate = 44100.0; } })
    {
        change (*main, edit);
        pumpFor (50);
        EXPECT_FALSE (main->audioEngine().isLiveInput());
        EXPECT_TRUE (main->audioEngine().filePlaying());
        EXPECT_EQ (main->loadedRiff(), 0);
    }
    ASSERT_TRUE (settle (*main));
}

// A device that still has the input it had at the previous change, while a riff plays
// (here: the riff loaded and the input given back in one go, before the device
// manager's message is delivered): a new buffer size must not take the riff away.
TEST_F (DeviceChangeThreaded, AnInputThatWasAlreadyThereDoesNotTakeOverFromTheRiff)
{
    const auto main = make();
    main->sampleMenuChosen (2000);
    pumpFor (50);
    ASSERT_TRUE (main->audioEngine().isLiveInput());
    ASSERT_TRUE (main->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));

    main->sampleMenuChosen (1);
    change (*main, [] (auto& s) {
        withInput (s, "Fake In A");
        s.bufferSize = 512;
    });
    // Without an input on the device the checks below would pass for the wrong reason, as nothing
    // could take over.
    ASSERT_FALSE (main->audioEngine().inputDeviceName().isEmpty());
    pumpFor (50);
    EXPECT_FALSE (main->audioEngine().isLiveInput());
    EXPECT_TRUE (main->audioEngine().filePlaying());
    EXPECT_EQ (main->settingsFile()->getValue ("sample"), "riff:cptd.flac");
    ASSERT_TRUE (settle (*main));
}

TEST_F (DeviceChangeThreaded, TheRememberedChannelIsSelectedWhileTheDeviceHasIt)
{
    // The remembered text counts channels from 1 and the selection from 0, so "3/4" is expected as
    // 2. A pair counts as a whole: if its second channel is missing, the first is not used either
    // and the selection falls back to 0.
    struct Case
    {
        const char* name;
        const char* device;
        const char* remembered;
        int selected;
    };
    const Case cases[] = {
        { "a channel the device has", "Fake In A", "6", 5 },
        { "a pair the device has", "Fake In A", "3/4", 2 },
        { "a pair whose second channel is missing", "Fake In B", "4/5", 0 },
        { "a channel the device does not have", "Fake In B", "7", 0 },
        { "a value that does not read", "Fake In B", "x", 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto main = make();
        // Stored before the input appears, so that the takeover finds it.
        main->settingsFile()->setValue (vantor::app::inputMemoryKey (c.device), c.remembered);
        main->sampleMenuChosen (2000);
        change (*main, [&] (auto& s) { withInput (s, c.device); });
        pumpFor (50);
        EXPECT_EQ (selected (*main), c.selected);
        // What the device cannot give is not forgotten.
        if (juce::String (c.remembered) != "x")
        {
            EXPECT_EQ (main->settingsFile()->getValue (vantor::app::inputMemoryKey (c.device)), c.remembered);
        }
        ASSERT_TRUE (settle (*main));
    }
}
