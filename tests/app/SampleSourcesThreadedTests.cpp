/*
 * Drives a whole MainComponent on fake devices to check which source it plays: a built-in riff, a
 * file of the user's or the live input. A special riffs folder or stored sample must be in place
 * before the component is built, because the source is chosen at that point; after that the tests
 * act through the menu, Space and file drops. Results are read from the engine, from loadedRiff
 * and from the "sample" setting, which holds "riff:" and a file name, "input:" or a full path. The
 * last test compares the device's output itself.
 */
#include "EngineDrive.h"

#include "app/Riffs.h"
#include "audio/SampleFileBytes.h"
#include "audio/MicAccess.h"
#include "support/JuceFiles.h"

using namespace main_testing;
using testing_support::fileAt;
using testing_support::pathOf;
using testing_support::writeFile;

namespace
{
// A capture permission that stays unanswered until the test answers it.
struct PendingMicAccess : vantor::app::MicAccessBackend
{
    // Holds the app's continuation; it stays empty until access is requested, so a test can tell
    // whether the request was made.
    std::function<void()> onAnswer;
    bool isDetermined() override { return false; }
    void requestAccess (std::function<void()> answer) override { onAnswer = std::move (answer); }
    // Runs the work at once, so whatever an answer causes has happened by the time onAnswer
    // returns.
    void postToMainThread (std::function<void()> work) override { work(); }
};

class SampleSourcesThreaded : public MainFixture
{
protected:
    // The backend is set globally, so it is reset here, or a later test would inherit one that
    // never answers.
    ~SampleSourcesThreaded() override { vantor::app::setMicAccessBackend (nullptr); }

    // A riffs folder holding copies of the given riffs only.
    juce::File riffsWith (std::initializer_list<int> present)
    {
        const auto folder = home.root() / "riffs";
        std::filesystem::create_directories (folder);
        // The copy keeps the table's file name, by which the app finds a riff. copy_file fails on
        // an existing target, so the folder must not already hold these riffs.
        for (int n : present)
            std::filesystem::copy_file (pathOf (vantor::app::riffFile (n)), folder / vantor::app::riffs[(size_t) n].file);
        return fileAt (folder);
    }

    std::unique_ptr<MainComponent> makeWith (const juce::File& riffs, bool standalone = false)
    {
        return std::make_unique<MainComponent> (standalone, fakeDevices(), riffs);
    }

    // The application's own settings file, written before a standalone start.
    void writeSample (const juce::String& value)
    {
        auto file = vantor::app::openSettingsFile (vantor::app::settingsFileLocation());
        file->setValue ("sample", value);
        file->saveIfNeeded();
    }

    static juce::String sample (MainComponent& main) { return main.settingsFile()->getValue ("sample"); }
    // The engine keeps separate flags for the input and the file, and only the one belonging to
    // the current source tells whether anything is playing.
    static bool playing (const MainComponent& main)
    {
        const auto& e = main.audioEngine();
        return e.isLiveInput() ? e.inputEnabled() : e.filePlaying();
    }
};
}

TEST_F (SampleSourcesThreaded, StartsOnTheFirstRiffStoppedAndRemembersIt)
{
    const auto main = make();
    EXPECT_TRUE (main->hasSamplePlayer());
    EXPECT_EQ (main->loadedRiff(), 0);
    EXPECT_TRUE (main->audioEngine().fileSource());
    EXPECT_FALSE (main->audioEngine().isLiveInput());
    EXPECT_FALSE (playing (*main));
    EXPECT_EQ (main->audioEngine().sampleTitle, "Copper Tide");
    EXPECT_EQ (sample (*main), "riff:cptd.flac");
    ASSERT_TRUE (settle (*main));
}

TEST_F (SampleSourcesThreaded, TheStoredSampleChoosesTheSourceAtStart)
{
    struct Case
    {
        const char* name;
        std::initializer_list<int> riffs;
        juce::String stored;
        int riff; // -1: live input
    };
    const auto deleted = (home.root() / "gone.flac").string();
    // A stored value that cannot be used falls back to the lowest riff present, which need not be
    // riff 0: with riffs 1 and 4 there, the deleted file gives 1. A bare "cptd.flac" has neither
    // the "riff:" prefix nor a full path, so it also ends at the fallback.
    const Case cases[] = {
        { "a named riff that is there", { 0, 2 }, "riff:slow-lantern-2.flac", 2 },
        { "a named riff that is missing", { 0, 3 }, "riff:slow-lantern-2.flac", 0 },
        { "a deleted file", { 1, 4 }, deleted, 1 },
        { "a relative path", { 0 }, "cptd.flac", 0 },
        { "the live input", { 0 }, "input:", -1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Riff 0 occurs in several cases, and a copy left from the previous one would make
        // riffsWith fail.
        std::filesystem::remove_all (home.root() / "riffs");
        const auto folder = riffsWith (c.riffs);
        writeSample (c.stored);
        const auto main = makeWith (folder, true);
        EXPECT_EQ (main->loadedRiff(), c.riff);
        EXPECT_EQ (main->audioEngine().isLiveInput(), c.riff < 0);
        // Nothing plays by itself at the start, not even a restored live input.
        EXPECT_FALSE (playing (*main));
        ASSERT_TRUE (settle (*main));
    }
}

TEST_F (SampleSourcesThreaded, AFileOfTheUsersIsRestoredByItsPath)
{
    const auto copy = home.root() / "My Riff.flac";
    std::filesystem::copy_file (pathOf (vantor::app::riffFile (5)), copy);
    writeSample (juce::String (copy.string()));
    const auto main = make (true);
    // The bytes are those of riff 5, but a file stored by its path is not matched to a built-in
    // riff, so the index is -1 and the title comes from the file name.
    EXPECT_EQ (main->loadedRiff(), -1);
    EXPECT_EQ (main->audioEngine().sampleTitle, "My Riff");
    ASSERT_TRUE (settle (*main));
}

// A stored file whose metadata would crash or stall the framework's reader at every
// start: read without that metadata, or refused like any file that cannot be read.
TEST_F (SampleSourcesThreaded, AStoredSampleWithHostileMetadataNeitherCrashesNorHoldsTheStart)
{
    using namespace sample_bytes;
    const std::string audio = samples16 (4800, 1, 8192);
    std::string deepXml;
    // The elements are never closed, so the nesting reaches 100,000 levels in only 300,000 bytes.
    for (int i = 0; i < 100000; ++i)
        deepXml += "<a>";
    std::string junk;
    // Each chunk is an 8-byte header and 2 bytes of data, so the file grows by about 1 MB; the
    // cost lies in the number of chunks, not in their size.
    for (int i = 0; i < 100000; ++i)
        junk += chunk ("JUNK", "ab");
    struct Case
    {
        const char* file;
        std::string bytes;
        int riff; // -1: the stored file plays
    };
    // Format and audio are the same in both files, so the extra chunks alone decide. The deep iXML
    // is metadata that playback can do without, and the file still loads; the flood of chunks gets
    // the file refused, and the start falls back to riff 0.
    const Case cases[] = {
        { "Deep iXML.wav", riff (fmt (1, 16, 48000) + chunk ("iXML", deepXml) + chunk ("data", audio)), -1 },
        { "Many chunks.wav", riff (fmt (1, 16, 48000) + junk + chunk ("data", audio)), 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        const auto path = home.root() / c.file;
        writeFile (path, c.bytes);
        writeSample (juce::String (path.string()));
        const auto main = make (true);
        EXPECT_EQ (main->loadedRiff(), c.riff);
        EXPECT_EQ (main->audioEngine().sampleTitle, c.riff < 0 ? "Deep iXML" : "Copper Tide");
        // An index of -1 also stands for the live input, so this shows that a file is the source
        // in both cases.
        EXPECT_TRUE (main->audioEngine().fileSource());
        ASSERT_TRUE (settle (*main));
    }
}

TEST_F (SampleSourcesThreaded, WithoutRiffsThereIsNoSamplePlayerAndTheInputPlays)
{
    // This folder is never created, so no riff can be found.
    const auto main = makeWith (fileAt (home.root() / "no riffs"));
    EXPECT_FALSE (main->hasSamplePlayer());
    EXPECT_TRUE (main->audioEngine().isLiveInput());
    // With no player to start it, the input is on from the beginning, unlike an input chosen from
    // the menu.
    EXPECT_TRUE (main->audioEngine().inputEnabled());

    // Dropped files are refused, and Space is never taken.
    const juce::StringArray files { vantor::app::riffFile (0).getFullPathName() };
    EXPECT_FALSE (main->isInterestedInFileDrag (files));
    // Called directly, as if the drag check had been skipped: the drop itself must refuse the file
    // too, although it is a sound one.
    main->filesDropped (files, 10, 10);
    EXPECT_FALSE (main->audioEngine().fileSource());
    // Returning false passes the key on to whoever handles it next, and the input stays on.
    EXPECT_FALSE (main->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_TRUE (main->audioEngine().inputEnabled());
    ASSERT_TRUE (settle (*main));
}

TEST_F (SampleSourcesThreaded, TheNewSourceTakesOverThePlayState)
{
    const auto main = make();
    ASSERT_TRUE (main->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    ASSERT_TRUE (main->audioEngine().filePlaying());

    // The input chosen from the menu starts stopped.
    main->sampleMenuChosen (2000);
    EXPECT_TRUE (main->audioEngine().isLiveInput());
    EXPECT_FALSE (playing (*main));
    EXPECT_EQ (main->loadedRiff(), -1);
    EXPECT_EQ (sample (*main), "input:");

    // A riff loaded while the input plays plays on.
    ASSERT_TRUE (main->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    ASSERT_TRUE (main->audioEngine().inputEnabled());
    // Riff ids are the index plus one, because 0 is what a dismissed menu returns; 4 therefore
    // means riff 3.
    main->sampleMenuChosen (4);
    EXPECT_EQ (main->loadedRiff(), 3);
    EXPECT_TRUE (main->audioEngine().filePlaying());
    EXPECT_EQ (sample (*main), "riff:harbor-ash-1.flac");
    EXPECT_EQ (main->audioEngine().sampleTitle, "Harbor of Ash 1");

    // Dismissing the menu changes nothing.
    main->sampleMenuChosen (0);
    EXPECT_EQ (main->loadedRiff(), 3);
    ASSERT_TRUE (settle (*main));
}

TEST_F (SampleSourcesThreaded, ALaterChoiceWinsOverAnInputRequestStillWaitingForPermission)
{
    const auto main = make();
    auto access = std::make_shared<PendingMicAccess>();
    vantor::app::setMicAccessBackend (access);

    // Permission is undetermined, so this choice can only ask and wait; the riff chosen next, id 6
    // for index 5, takes effect meanwhile.
    main->sampleMenuChosen (2000);
    main->sampleMenuChosen (6);
    // Without a pending request the test would prove nothing, and calling the empty function would
    // throw.
    ASSERT_TRUE (access->onAnswer);
    // The late answer must not bring the abandoned input choice back.
    access->onAnswer();
    EXPECT_FALSE (main->audioEngine().isLiveInput());
    EXPECT_EQ (main->loadedRiff(), 5);
    EXPECT_EQ (sample (*main), "riff:glass-orchard.flac");
    ASSERT_TRUE (settle (*main));
}

// Files the engine refuses leave the source as it was and say so.
TEST_F (SampleSourcesThreaded, ADroppedFileThatCannotBeLoadedIsReportedAndChangesNothing)
{
    const auto notAudio = home.root() / "notes.wav";
    writeFile (notAudio, "these are not samples");
    const auto cut = home.root() / "cut.flac";
    const auto riff = testing_support::readFile (pathOf (vantor::app::riffFile (1)));
    // A third of a real riff begins like a proper FLAC file but ends long before its samples do.
    writeFile (cut, riff.substr (0, riff.size() / 3));
    // More chunks than a sample has: each one costs a read in every walk over them.
    const auto manyChunks = home.root() / "many chunks.wav";
    {
        using namespace sample_bytes;
        std::string junk;
        for (int i = 0; i < 100000; ++i)
            junk += chunk ("JUNK", "ab");
        // The qualified name is needed because the local string riff hides the function of the
        // same name.
        writeFile (manyChunks, sample_bytes::riff (fmt (1, 16, 48000) + junk + chunk ("data", samples16 (4800, 1, 8192))));
    }

    const auto main = make();
    // The riff is playing before the drops, so the loop also shows that a refused file does not
    // stop it.
    ASSERT_TRUE (main->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    for (const auto& bad : { notAudio, cut, manyChunks })
    {
        SCOPED_TRACE (bad.string());
        // The second file is a good one, yet it is not tried when the first is refused.
        main->filesDropped ({ juce::String (bad.string()), vantor::app::riffFile (2).getFullPathName() }, 0, 0);
        EXPECT_EQ (main->loadedRiff(), 0);
        EXPECT_EQ (main->audioEngine().sampleTitle, "Copper Tide");
        EXPECT_TRUE (main->audioEngine().filePlaying());
        EXPECT_EQ (sample (*main), "riff:cptd.flac");
        const auto alert = takeAlert();
        ASSERT_TRUE (alert.has_value());
        EXPECT_EQ (alert->first, "Sample not loaded");
        EXPECT_TRUE (alert->second.contains (juce::String (bad.filename().string())));
    }

    // Of several good files only the first is taken, and it plays on.
    main->filesDropped ({ vantor::app::riffFile (4).getFullPathName(), vantor::app::riffFile (2).getFullPathName() }, 0, 0);
    // A dropped file counts as the user's own even when it lies in the riffs folder: it takes its
    // title from the file name, has no riff index and is stored by its path.
    EXPECT_EQ (main->audioEngine().sampleTitle, "harbor-ash-2");
    EXPECT_EQ (main->loadedRiff(), -1);
    EXPECT_TRUE (main->audioEngine().filePlaying());
    EXPECT_EQ (sample (*main), vantor::app::riffFile (4).getFullPathName());
    EXPECT_FALSE (takeAlert().has_value());
    ASSERT_TRUE (settle (*main));
}

// The riff is played by the engine at the device's rate and heard through the IR the
// last render produced.
TEST_F (SampleSourcesThreaded, ARiffPlaysThroughTheCurrentImpulseResponse)
{
    const auto main = make();
    // The render has to be finished first, so that the IRs read below are the ones the engine is
    // playing.
    ASSERT_TRUE (settle (*main));
    auto& device = *deviceType->lastCreated;
    settleEngine (device);

    ASSERT_TRUE (main->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    const auto y = runDevice (device, 64);
    // Playback starts with the first block run after Space, so the riff resampled to the same
    // length lines up with the output sample for sample.
    const auto x = riffAtDeviceRate (vantor::app::riffFile (0), device.rate, (int) y.size());
    const auto& irs = main->currentIrs();
    // Samples 12000 to 13023 are compared, away from the moment playback starts.
    const int from = 12000, n = 1024;
    const double heard = misfit (y, x, irs.mix, from, n);
    EXPECT_LT (heard, 1e-4);
    // The wrong IRs are held to a multiple of the measured misfit: if the mix misses by 0.00001,
    // each of them must miss by more than 0.001. The single sample 1.0 leaves the riff unchanged.
    EXPECT_GT (misfit (y, x, { 1.0f }, from, n), 100 * heard); // not the dry riff
    EXPECT_GT (misfit (y, x, irs.a, from, n), 100 * heard);    // nor one microphone alone
}
