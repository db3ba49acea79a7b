// Paints the input list and the audio settings panel into PNG files in the build
// folder, so a person can look at them.
#include "audio/AudioSettingsPanel.h"
#include "audio/InputList.h"
#include "support/ProjectPaths.h"

#include "audio/FakeDevice.h"

#include <gtest/gtest.h>

namespace
{
juce::File shotFile (const char* name)
{
    return juce::File (testing_support::buildPath ("screenshots")).getChildFile (name);
}

// Renders the component at twice its size in pixels and returns false if the file can't be opened
// or encoded.
bool writePng (juce::Component& c, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    const auto image = c.createComponentSnapshot (c.getLocalBounds(), true, 2.0f);
    // FileOutputStream starts at the end of an existing file, so without this a second run would
    // append its image to the old one.
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}
}

TEST (InputScreenshots, InputListAndSettingsPanel)
{
    juce::ScopedJuceInitialiser_GUI gui;

    // One level per channel, since the callback indexes without a check. 0.0011 lies just above
    // the meter's floor and 0.0 draws no bar.
    const float levels[] { 1.0f, 0.5f, 0.2f, 0.05f, 0.0011f, 0.0f, 0.75f, 0.9f };
    quorvane::appkit::InputList::Callbacks callbacks;
    callbacks.isSelected = [] (int i) { return i == 1; };
    callbacks.level = [&levels] (int i) { return levels[i]; };
    quorvane::appkit::InputList list ("Fake Interface", {}, 8, std::move (callbacks));
    EXPECT_TRUE (writePng (list, shotFile ("input-list.png")));

    juce::AudioDeviceManager manager;
    // The fake type has to be registered before it can be chosen by name and opened by initialise.
    manager.addAudioDeviceType (std::make_unique<testing_support::FakeDeviceType>());
    manager.setCurrentAudioDeviceType ("Fake", true);
    ASSERT_TRUE (manager.initialise (0, 2, nullptr, true).isEmpty());
    quorvane::appkit::AudioSettingsPanel panel (manager);
    EXPECT_TRUE (writePng (panel, shotFile ("audio-settings.png")));
}
