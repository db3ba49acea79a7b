// The ALSA devices as a look lists them afresh: under the names the framework gives
// them, and as they are at that moment.
#include "audio/AlsaDeviceList.h"
#include "audio/SystemDeviceTypes.h"

#include "support/PrivateSound.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolders.h"
#include "support/TestSoundCard.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

using testing_support::TestSoundCard;
using vantor::app::DeviceRecovery;

// Compares the app's list with the one JUCE makes from the same configuration. The devices cover a
// shared description, one with a line break, a missing one, and the dmix and dsnoop names that are
// expected on one side only.
TEST (AlsaDeviceList, NamesTheDevicesAsTheFrameworksAlsaTypeDoes)
{
    testing_support::TempHome home;
    const auto configuration = home.root() / "asound.conf";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before ALSA is pointed at it. Its first line includes the private configuration, which the
    // devices below add to.
    std::ofstream (configuration) << "<" << testing_support::privateAlsaConfiguration().string() << ">\n" << R"(
pcm.twin_one { type null hint { show on description "Twin" } }
pcm.twin_two { type null hint { show on description "Twin" } }
pcm.two_lines { type null hint { show on description "Line one
Line two" } }
pcm.unnamed { type null hint { show on } }
pcm.dmix_out { type null hint { show on description "Mixing" } }
pcm.dsnoop_in { type null hint { show on description "Sharing" } }
)";
    // Must be in place before the first listing and last until JUCE has scanned, or the two lists
    // would describe different configurations.
    const testing_support::ScopedEnvironment named ("ALSA_CONFIG_PATH", configuration.string());

    const auto ours = vantor::app::listAlsaDevices();
    EXPECT_TRUE (ours.outputs.contains ("Twin (1)")) << ours.outputs.joinIntoString (" | ");
    EXPECT_TRUE (ours.outputs.contains ("Line one; Line two")) << ours.outputs.joinIntoString (" | ");
    EXPECT_TRUE (ours.outputs.contains ("unnamed")) << "a device without a description goes by its id";
    EXPECT_TRUE (ours.outputs.contains ("Mixing") && ! ours.inputs.contains ("Mixing"));
    EXPECT_TRUE (ours.inputs.contains ("Sharing") && ! ours.outputs.contains ("Sharing"));
    {
        // JUCE's device type has no names to give until it has scanned. The comparisons below
        // cover the order of the names as well as the names themselves.
        const std::unique_ptr<juce::AudioIODeviceType> framework (juce::AudioIODeviceType::createAudioIODeviceType_ALSA());
        framework->scanForDevices();
        EXPECT_EQ (ours.outputs, framework->getDeviceNames (false)) << ours.outputs.joinIntoString (" | ");
        EXPECT_EQ (ours.inputs, framework->getDeviceNames (true)) << ours.inputs.joinIntoString (" | ");
    }
}

// A card unplugged before the first look and plugged in afterwards is seen at the next.
TEST (AlsaDeviceList, TheLookoutSeesACardAsItIsAtEveryLook)
{
    testing_support::TempHome home;
    TestSoundCard card (home.root() / "card");
    const DeviceRecovery::Wanted wanted { "ALSA", TestSoundCard::description, {} };
    // One lookout serves all the looks, so a list kept from an earlier look would give a wrong
    // answer after the card changes.
    vantor::app::SystemDeviceLookout lookout;

    card.unplug();
    EXPECT_FALSE (lookout.listed (wanted));
    card.plugIn();
    EXPECT_TRUE (lookout.listed (wanted));
    card.unplug();
    EXPECT_FALSE (lookout.listed (wanted));
    EXPECT_FALSE (lookout.listed ({ "ALSA", TestSoundCard::description, "Loftwright Test Card" }))
        << "an input that is not there";
}
