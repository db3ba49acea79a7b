#include "MainComponentFixture.h"

#include "app/Settings.h"
#include "audio/MicAccess.h"
#include "support/JuceFiles.h"

using namespace main_testing;
using testing_support::fileAt;
using testing_support::pathOf;
using testing_support::readFile;
using testing_support::writeFile;

namespace
{
// A capture permission that stays unanswered until the test answers it.
struct UnansweredMicAccess : vantor::app::MicAccessBackend
{
    bool answered = false;
    std::function<void()> onAnswer;

    bool isDetermined() override { return answered; }
    void requestAccess (std::function<void()> answer) override { onAnswer = std::move (answer); }
    void postToMainThread (std::function<void()> work) override { juce::MessageManager::callAsync (std::move (work)); }

    void answer()
    {
        answered = true;
        if (auto a = std::exchange (onAnswer, nullptr))
            a();
    }
};

class StandaloneThreaded : public MainFixture
{
protected:
    ~StandaloneThreaded() override { vantor::app::setMicAccessBackend (nullptr); }

    std::filesystem::path settingsPath() const { return pathOf (vantor::app::settingsFileLocation()); }

    void writeSettings (const juce::String& key, const juce::String& value)
    {
        juce::PropertiesFile file (vantor::app::settingsFileLocation(), vantor::app::settingsOptions());
        file.setValue (key, value);
        ASSERT_TRUE (file.save());
    }

    juce::String readSetting (const juce::String& key) const
    {
        juce::PropertiesFile file (vantor::app::settingsFileLocation(), vantor::app::settingsOptions());
        return file.getValue (key);
    }
};

const juce::String savedWithInput =
    R"(<DEVICESETUP deviceType="Fake" audioOutputDeviceName="Fake Out" audioInputDeviceName="Fake In A" audioDeviceRate="48000" audioDeviceBufferSize="256"/>)";
}

TEST_F (StandaloneThreaded, TheSettingAndRegistersComeBackAfterARestart)
{
    auto changed = vantor::defaultState();
    changed.box = "2x12-neo";
    changed.blend = 0.8;
    {
        const auto main = make (true);
        EXPECT_EQ (settingsPath(), home.home() / ".config/Tallowmere/Bass Loftwright.settings");
        main->applyState (changed);
        ASSERT_TRUE (settle (*main));
    }
    ASSERT_TRUE (std::filesystem::exists (settingsPath()));
    const auto workspace = readSetting ("workspace");
    EXPECT_TRUE (workspace.startsWith ("<Workspace"));
    EXPECT_EQ (readSetting ("audio"), ""); // the default device was chosen: no state to keep

    const auto main = make (true);
    EXPECT_EQ (main->currentState(), changed);
    ASSERT_TRUE (settle (*main));
    EXPECT_EQ (main->cabinetPicker().panel.response, curveOf (changed));
}

// The framework's own reader would take the first of these entries and cut the
// second short: a half-read file.
TEST_F (StandaloneThreaded, ACorruptSettingsFileStartsOnTheDefaultsAndIsKeptAside)
{
    using namespace std::string_literals;
    const auto garbage = "PROP\x02\0\0\0spectrum\0" "0\0workspace\0<Works"s;
    writeFile (settingsPath(), garbage);
    {
        const auto main = make (true);
        EXPECT_EQ (main->currentState(), vantor::defaultState());
        EXPECT_TRUE (main->cabinetPicker().panel.spectrumShown);
        // Nothing was read; only the sound source restored at start has been written.
        EXPECT_EQ (main->settingsFile()->getAllProperties().getAllKeys(), juce::StringArray { "sample" });
        ASSERT_TRUE (settle (*main));
    }
    EXPECT_EQ (readFile (settingsPath().parent_path() / "Bass Loftwright.settings.unreadable"), garbage);
    EXPECT_TRUE (vantor::app::isReadableSettingsFile (fileAt (settingsPath())));
    EXPECT_TRUE (readSetting ("workspace").startsWith ("<Workspace"));
}

// A newer version's workspace starts this one on the Default, whose workspace is
// saved in its place at exit: the newer one is kept aside, and so is a later one
// beside it, while one kept already is not kept twice.
TEST_F (StandaloneThreaded, AWorkspaceNotRestoredIsKeptAside)
{
    const auto runWithWorkspace = [this] (const juce::String& text) {
        writeSettings ("workspace", text);
        const auto asRead = readSetting ("workspace");
        {
            const auto main = make (true);
            EXPECT_EQ (main->currentState(), vantor::defaultState());
            EXPECT_TRUE (settle (*main));
        }
        EXPECT_NE (readSetting ("workspace"), asRead);
        return asRead;
    };
    const auto newer = [] (int active) {
        return "<Workspace schema=\"2\" count=\"4\" active=\"" + juce::String (active)
               + "\"><Live><Cabinet state=\"x\"/></Live><Snaps><Snap i=\"0\"/></Snaps></Workspace>";
    };

    const auto first = runWithWorkspace (newer (1));
    EXPECT_EQ (readSetting ("workspaceUnreadable"), first);
    const auto second = runWithWorkspace (newer (2));
    EXPECT_EQ (readSetting ("workspaceUnreadable"), first);
    EXPECT_EQ (readSetting ("workspaceUnreadable 2"), second);
    runWithWorkspace (newer (1));
    EXPECT_EQ (readSetting ("workspaceUnreadable 3"), "");
}

TEST_F (StandaloneThreaded, StoredDownloadFormatsAreTakenOnlyWhenValid)
{
    const std::vector<std::pair<const char*, const char*>> cases {
        { "96000 16 512", "96 kHz, 16 bit, 512 samples" },
        { "44100 24 2048", "44.1 kHz, 24 bit, 2048 samples" },
        { "48000 24 1536", "48 kHz, 24 bit, " },
        { "22050 24 0", "48 kHz, 24 bit, " },
    };
    for (const auto& [stored, line] : cases)
    {
        SCOPED_TRACE (stored);
        writeSettings ("downloadFormat", stored);
        const auto main = make (true);
        EXPECT_TRUE (juce::String (main->cabinetPicker().panel.formatLine).startsWith (line));
    }
}

TEST_F (StandaloneThreaded, AHiddenSpectrumStaysHidden)
{
    writeSettings ("spectrum", "0");
    const auto main = make (true);
    EXPECT_FALSE (main->cabinetPicker().panel.spectrumShown);
    EXPECT_TRUE (main->cabinetPicker().panel.spectrumEnabled);
}

// Before the capture question is answered the saved input device is left closed, so
// nothing asks at start; the answer opens the saved state as it was.
TEST_F (StandaloneThreaded, TheSavedInputOpensOnlyAfterTheCaptureQuestionIsAnswered)
{
    writeSettings ("audio", savedWithInput);
    const auto access = std::make_shared<UnansweredMicAccess>();
    vantor::app::setMicAccessBackend (access);

    const auto main = make (true);
    ASSERT_NE (deviceType->lastCreated, nullptr);
    EXPECT_EQ (deviceType->lastCreated->getName(), "Fake Out");
    EXPECT_EQ (deviceType->lastCreated->inputs, 0);
    ASSERT_TRUE (static_cast<bool> (access->onAnswer));

    access->answer();
    ASSERT_TRUE (pumpUntil ([this] { return deviceType->lastCreated->getName() == "Fake In A"; }, 5000));
    EXPECT_EQ (deviceType->lastCreated->inputs, 8);
    EXPECT_TRUE (main->audioEngine().isPrepared());
}

TEST_F (StandaloneThreaded, AnAnswerAfterTheWindowClosedDoesNothing)
{
    writeSettings ("audio", savedWithInput);
    const auto access = std::make_shared<UnansweredMicAccess>();
    vantor::app::setMicAccessBackend (access);
    {
        const auto main = make (true);
        ASSERT_TRUE (settle (*main));
    }
    // The answer finds the component gone and opens nothing.
    access->answer();
    pumpFor (100);
}
