/*
 * Drives a download from the button's callback to the WAV file on disk. A test settles the
 * component so that a final render exists, picks format items from the menu, and calls onDownload,
 * which hands the dialogs a suggested file and a callback. Calling that callback with a file
 * continues the download, with a question if the target exists and an alert if the write fails.
 * The tests then read the file back with libsndfile or compare its bytes.
 */
#include "MainComponentFixture.h"

#include "app/Settings.h"
#include "support/FileBytes.h"
#include "support/FileSizeLimit.h"
#include "support/JuceFiles.h"
#include "synth/CabForMic.h"
#include "synth/Description.h"

#include <sndfile.h>

// The DOWNLOAD IR button and its format menu on a main component, with dialogs that
// the test answers.

using namespace main_testing;
using testing_support::readAll;
using vantor::app::DownloadFormat;
namespace fs = std::filesystem;

namespace
{
// Records what the component asks of its dialogs and answers as the test has set it up. The target
// dialog stays open until the test calls choose, while the replace question is answered on the
// spot.
struct ScriptedDialogs : vantor::app::DownloadDialogs
{
    void chooseTarget (const juce::File& initial, std::function<void (const juce::File&)> done) override
    {
        offered.push_back (initial);
        // Kept instead of called, so that a test can change things while the dialog is open. A
        // later dialog overwrites it.
        choose = std::move (done);
    }
    void confirmReplace (const juce::File& existing, std::function<void (bool)> done) override
    {
        asked.push_back (existing);
        done (replace);
    }
    void showNotSaved (const juce::String& reason) override { alerts.push_back (reason); }

    std::vector<juce::File> offered;
    std::function<void (const juce::File&)> choose;
    std::vector<juce::File> asked;
    // Must be set before choose is called, because the question comes and is answered within that
    // call.
    bool replace = true;
    std::vector<juce::String> alerts;
};

struct ReadBack
{
    int rate = 0, subtype = 0;
    long long frames = 0;
};

// A file that cannot be opened gives zeros, so a missing download shows up as a failed comparison
// with the expected rate.
ReadBack readBack (const fs::path& file)
{
    // libsndfile wants the format field to be zero when it opens a file for reading, hence the
    // braces.
    SF_INFO info {};
    SNDFILE* sf = sf_open (file.c_str(), SFM_READ, &info);
    if (sf == nullptr)
        return {};
    sf_close (sf);
    // The mask drops the container type and leaves the sample encoding, such as 16-bit PCM.
    return { info.samplerate, info.format & SF_FORMAT_SUBMASK, (long long) info.frames };
}

// Chooses the menu item with that text, as a click on it would.
void chooseItem (MainComponent& main, const juce::String& text)
{
    // The iterator refers to the menu, so the menu is held in a local that outlives the loop.
    const auto menu = main.formatsMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == text && it.getItem().action)
            return it.getItem().action();
    ADD_FAILURE() << "no item " << text;
}
}

class DownloadThreaded : public MainFixture
{
protected:
    // Returns a component whose first final render is done, since before that the download button
    // offers nothing.
    std::unique_ptr<MainComponent> settled()
    {
        auto main = make();
        main->useDownloadDialogs (dialogs);
        EXPECT_TRUE (settle (*main));
        return main;
    }

    fs::path folder() const { return home.home() / "Downloads"; }

    // Shared with the component, so the test can still read the recorded calls and set the
    // answers.
    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
};

TEST_F (DownloadThreaded, NothingIsOfferedBeforeTheFirstFinalRender)
{
    auto main = make();
    main->useDownloadDialogs (dialogs);
    // The callback is called directly, in place of a click on the button.
    main->cabinetPicker().onDownload();
    EXPECT_TRUE (dialogs->offered.empty());
    ASSERT_TRUE (settle (*main));
    main->cabinetPicker().onDownload();
    EXPECT_EQ (dialogs->offered.size(), 1u);
}

TEST_F (DownloadThreaded, TheFormatMenuIsStoredAndShown)
{
    const auto main = settled();
    // Works out the same cabinet independently of the component, to know which duration the FULL
    // item must show.
    const auto cab = vantor::synth::cabForMic (vantor::synth::loadDefinitions(), "4x10-classic",
                                               vantor::synth::pairFromState (vantor::defaultState()).a, 48000.0);
    const auto full = "FULL (" + juce::String (std::lround (cab.lengthMs)) + " ms)";
    chooseItem (*main, "96 kHz");
    chooseItem (*main, "16 bit");
    // The duration in the text follows the chosen rate: 512 / 96000 s is 5.3 ms. The item can only
    // be found under this name once 96 kHz has been chosen.
    chooseItem (*main, "512 samples (5 ms)"); // at 96 kHz
    EXPECT_EQ (main->currentDownloadFormat(), (DownloadFormat { 96000, 16, 512 }));
    EXPECT_EQ (main->settingsFile()->getValue (vantor::app::settingsKeys::downloadFormat), "96000 16 512");
    EXPECT_EQ (main->cabinetPicker().panel.formatLine, "96 kHz, 16 bit, 512 samples");
    chooseItem (*main, full); // the full length's duration is the cabinet's at 48 kHz, whatever the rate
    EXPECT_EQ (main->settingsFile()->getValue (vantor::app::settingsKeys::downloadFormat), "96000 16 0");
    EXPECT_EQ (main->cabinetPicker().panel.formatLine, "96 kHz, 16 bit, " + juce::String (std::lround (cab.lengthMs)) + " ms");
}

TEST_F (DownloadThreaded, ATypedNameIsWrittenAsWavInTheChosenFormat)
{
    fs::create_directories (folder());
    const auto main = settled();
    chooseItem (*main, "44.1 kHz");
    chooseItem (*main, "16 bit");
    // 1024 / 44100 s is 23.2 ms, shown as 23.
    chooseItem (*main, "1024 samples (23 ms)");
    main->cabinetPicker().onDownload();
    ASSERT_EQ (dialogs->offered.size(), 1u);
    const auto name = vantor::app::downloadFileName (vantor::describeState (vantor::defaultState()), { 44100, 16, 1024 });
    EXPECT_EQ (testing_support::pathOf (dialogs->offered[0]), folder() / (name + ".wav").toStdString());

    // The download takes what was current when the dialog opened.
    chooseItem (*main, "96 kHz");
    // The typed ending is replaced, so this must produce cab.wav and leave no cab.aif.
    dialogs->choose (testing_support::fileAt (folder() / "cab.aif"));
    EXPECT_TRUE (dialogs->asked.empty());
    EXPECT_TRUE (dialogs->alerts.empty());
    EXPECT_FALSE (fs::exists (folder() / "cab.aif"));
    const auto written = readBack (folder() / "cab.wav");
    EXPECT_EQ (written.rate, 44100);
    EXPECT_EQ (written.subtype, SF_FORMAT_PCM_16);
    EXPECT_EQ (written.frames, 1024);

    // A cancelled dialog writes nothing.
    main->cabinetPicker().onDownload();
    // An empty File is what a cancelled JUCE file chooser gives.
    dialogs->choose (juce::File());
    EXPECT_EQ (testing_support::namesIn (folder()), std::vector<std::string> { "cab.wav" });
}

// An account with neither a Downloads nor a Documents folder: the offered file is
// written as it stands.
TEST_F (DownloadThreaded, WithoutDownloadsOrDocumentsTheOfferedFileIsInTheHomeFolder)
{
    const auto main = settled();
    // Guards the premise: with a Documents folder the offer could be in another place.
    ASSERT_FALSE (fs::exists (home.home() / "Documents"));
    main->cabinetPicker().onDownload();
    ASSERT_EQ (dialogs->offered.size(), 1u);
    const auto offered = testing_support::pathOf (dialogs->offered[0]);
    EXPECT_EQ (offered.parent_path(), home.home());
    dialogs->choose (dialogs->offered[0]);
    EXPECT_TRUE (dialogs->alerts.empty()) << dialogs->alerts.front();
    EXPECT_EQ (readBack (offered).rate, 48000);
}

TEST_F (DownloadThreaded, TheQuestionIsAboutTheFileThatIsWritten)
{
    fs::create_directories (folder());
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // component starts.
    std::ofstream (folder() / "cab.wav") << "old wav";
    std::ofstream (folder() / "take.aif") << "old aif";
    const auto main = settled();

    // "cab.aif" is written as "cab.wav", which exists: that is the file asked about.
    dialogs->replace = false;
    main->cabinetPicker().onDownload();
    dialogs->choose (testing_support::fileAt (folder() / "cab.aif"));
    ASSERT_EQ (dialogs->asked.size(), 1u);
    EXPECT_EQ (testing_support::pathOf (dialogs->asked[0]), folder() / "cab.wav");
    // The answer was no, so the old text must still be there.
    EXPECT_EQ (readAll (folder() / "cab.wav"), "old wav");

    dialogs->replace = true;
    main->cabinetPicker().onDownload();
    dialogs->choose (testing_support::fileAt (folder() / "cab.aif"));
    EXPECT_EQ (readBack (folder() / "cab.wav").rate, 48000);
    EXPECT_EQ (readBack (folder() / "cab.wav").subtype, SF_FORMAT_PCM_24);

    // "take.aif" exists but "take.wav" does not: nothing to ask, and the other file stays.
    main->cabinetPicker().onDownload();
    dialogs->choose (testing_support::fileAt (folder() / "take.aif"));
    // Still the two questions from the rounds before, one refused and one accepted.
    EXPECT_EQ (dialogs->asked.size(), 2u);
    EXPECT_EQ (readAll (folder() / "take.aif"), "old aif");
    EXPECT_EQ (readBack (folder() / "take.wav").frames, (long long) main->currentIrs().mix.size()); // the whole mix
    EXPECT_TRUE (dialogs->alerts.empty());
}

TEST_F (DownloadThreaded, AFailedWriteIsAlertedAndKeepsTheOldFile)
{
    fs::create_directories (folder());
    std::ofstream (folder() / "cab.wav") << "old wav";
    const auto main = settled();
    main->cabinetPicker().onDownload();

    {
        // The braces end the limit right after the write, before the checks run. At 3 bytes a
        // sample, 1000 bytes hold at most 333 samples.
        const testing_support::FileSizeLimit limit (1000); // smaller than the file: its write fails half way
        dialogs->choose (testing_support::fileAt (folder() / "cab.wav"));
    }

    // The question was answered with yes, so the write was really attempted.
    EXPECT_EQ (dialogs->asked.size(), 1u);
    ASSERT_EQ (dialogs->alerts.size(), 1u);
    EXPECT_TRUE (dialogs->alerts[0].contains ((folder() / "cab.wav").string())) << dialogs->alerts[0];
    // The old content survives although replacing it was agreed to, so the target must not be
    // emptied before the new data is complete.
    EXPECT_EQ (readAll (folder() / "cab.wav"), "old wav");
    // A half-written file left under another name would show up here.
    EXPECT_EQ (testing_support::namesIn (folder()), std::vector<std::string> { "cab.wav" });
}
