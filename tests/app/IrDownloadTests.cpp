#include "app/IrDownload.h"

#include "support/FileBytes.h"
#include "support/FileSizeLimit.h"
#include "support/JuceFiles.h"
#include "support/MenuItems.h"
#include "support/TempFolders.h"
#include "synth/CabinetDefinitions.h"
#include "synth/Description.h"
#include "synth/PairRenderer.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>
#include <numbers>

using namespace vantor::app;
using testing_support::itemsOf;
using testing_support::readAll;
namespace fs = std::filesystem;

TEST (IrDownload, TheFileNameIsTheDescriptionWithTheFormat)
{
    // The description folded independently: "A · B · C" reads "A B C".
    const auto description = vantor::describeState (vantor::defaultState());
    auto folded = juce::String::fromUTF8 (description.c_str());
    while (folded.contains (juce::String::fromUTF8 (" \xC2\xB7 ")))
        folded = folded.replace (juce::String::fromUTF8 (" \xC2\xB7 "), " ");
    ASSERT_NE (folded, juce::String::fromUTF8 (description.c_str())); // there was something to fold

    EXPECT_EQ (downloadFileName (description, {}), folded);
    EXPECT_EQ (downloadFileName (description, { 96000, 16, 512 }), folded + " 96k 16bit 512");
    EXPECT_EQ (downloadFileName (description, { 44100, 16, 1024 }), folded + " 44k 16bit 1024");
    EXPECT_EQ (downloadFileName (description, { 48000, 16, 0 }), folded + " 48k 16bit");
    EXPECT_EQ (downloadFileName (description, { 48000, 24, 2048 }), folded + " 48k 24bit 2048");

    // Separators next to each other fold to one blank too; what a file name cannot
    // hold goes.
    EXPECT_EQ (downloadFileName ("A \xC2\xB7 \xC2\xB7 B", {}), "A B");
    EXPECT_EQ (downloadFileName ("8x10/ported: \"live\"", {}), "8x10ported live");
    EXPECT_EQ (downloadFormatText ({ 96000, 16, 512 }), "96000 16 512");
    EXPECT_EQ (parseDownloadFormat (downloadFormatText ({ 44100, 24, 2048 })), (DownloadFormat { 44100, 24, 2048 }));
}

TEST (IrDownload, TheFolderIsDownloadsElseDocumentsElseHome)
{
    testing_support::TempHome home;
    EXPECT_EQ (testing_support::pathOf (downloadFolder()), home.home());
    fs::create_directories (home.home() / "Documents");
    EXPECT_EQ (testing_support::pathOf (downloadFolder()), testing_support::pathOf (juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)));
    fs::create_directories (home.home() / "Downloads");
    EXPECT_EQ (testing_support::pathOf (downloadFolder()), home.home() / "Downloads");
}

TEST (IrDownload, TheFormatMenuTicksTheChoiceAndChangesOneField)
{
    std::vector<DownloadFormat> chosen;
    const DownloadFormat current { 44100, 24, 512 };
    const auto items = itemsOf (formatMenu (current, 84.5, [&chosen] (const DownloadFormat& f) { chosen.push_back (f); }));

    const std::vector<std::pair<juce::String, bool>> expected {
        { "RATE", false }, { "44.1 kHz", true }, { "48 kHz", false }, { "96 kHz", false },
        { "BITS", false }, { "24 bit", true }, { "16 bit", false },
        { "LENGTH", false }, { "FULL (85 ms)", false }, { "2048 samples (46 ms)", false },
        { "1024 samples (23 ms)", false }, { "512 samples (12 ms)", true },
    };
    ASSERT_EQ (items.size(), expected.size());
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        SCOPED_TRACE (items[i].text);
        EXPECT_EQ (items[i].text, expected[i].first);
        EXPECT_EQ (items[i].ticked, expected[i].second);
        EXPECT_EQ (items[i].header, i == 0 || i == 4 || i == 7);
        if (! items[i].header)
            items[i].action();
    }
    EXPECT_EQ (chosen, (std::vector<DownloadFormat> { { 44100, 24, 512 }, { 48000, 24, 512 }, { 96000, 24, 512 },
                                                      { 44100, 24, 512 }, { 44100, 16, 512 },
                                                      { 44100, 24, 0 }, { 44100, 24, 2048 }, { 44100, 24, 1024 }, { 44100, 24, 512 } }));

    // The durations follow the rate; the full length does not.
    const auto at48 = itemsOf (formatMenu ({ 48000, 16, 0 }, 84.5, [] (const DownloadFormat&) {}));
    EXPECT_EQ (at48[8].text, "FULL (85 ms)");
    EXPECT_TRUE (at48[8].ticked);
    EXPECT_EQ (at48[11].text, "512 samples (11 ms)");
    EXPECT_EQ (itemsOf (formatMenu ({ 96000, 16, 0 }, 84.5, [] (const DownloadFormat&) {}))[9].text, "2048 samples (21 ms)");
}

TEST (IrDownload, ACutLengthIsFadedOutOverItsLastQuarter)
{
    for (const int length : { 512, 1024, 2048, 3 })
    {
        SCOPED_TRACE (length);
        std::vector<float> ones (4096, 1.0f);
        cutAndFade (ones, length);
        ASSERT_EQ (ones.size(), std::size_t (length));
        const int n = std::max (1, length / 4);
        for (int i = 0; i < length - n; ++i)
            ASSERT_EQ (ones[std::size_t (i)], 1.0f) << i;
        EXPECT_EQ (ones.back(), 0.0f);
        // Half way through the fade the gain is one half; the fade only falls.
        if (n % 2 == 0)
        {
            EXPECT_NEAR (ones[std::size_t (length - n / 2 - 1)], 0.5f, 1e-6f);
        }
        for (int i = length - n; i < length; ++i)
            EXPECT_LT (ones[std::size_t (i)], ones[std::size_t (i - 1)]);
    }
    for (const int length : { 0, 4096, 5000 })
    {
        std::vector<float> ones (4096, 1.0f);
        cutAndFade (ones, length);
        EXPECT_EQ (ones, std::vector<float> (4096, 1.0f)) << length;
    }
}

// The file read back by an independent decoder holds the chosen rate, width and
// length, and the mix rendered anew at that rate, cut and faded.
TEST (IrDownload, TheBytesHoldTheMixAtTheChosenFormat)
{
    testing_support::TempHome home;
    const auto state = vantor::defaultState();
    for (const auto& format : { DownloadFormat { 48000, 24, 0 }, DownloadFormat { 44100, 16, 1024 },
                                DownloadFormat { 96000, 24, 512 }, DownloadFormat { 96000, 16, 0 } })
    {
        SCOPED_TRACE (downloadFormatText (format));
        const auto bytes = downloadBytes ({ state, format, { "Name", "", "", "", "" } });
        ASSERT_TRUE (std::holds_alternative<std::vector<std::uint8_t>> (bytes));
        const auto file = home.root() / "ir.wav";
        ASSERT_EQ (replaceFileWith (testing_support::fileAt (file), std::get<0> (bytes)), "");

        SF_INFO info {};
        SNDFILE* sf = sf_open (file.c_str(), SFM_READ, &info);
        ASSERT_NE (sf, nullptr);
        std::vector<float> read (std::size_t (info.frames));
        EXPECT_EQ (sf_readf_float (sf, read.data(), info.frames), info.frames);
        sf_close (sf);
        EXPECT_EQ (info.samplerate, format.rate);
        EXPECT_EQ (info.channels, 1);
        EXPECT_EQ (info.format & SF_FORMAT_SUBMASK, format.bits == 16 ? SF_FORMAT_PCM_16 : SF_FORMAT_PCM_24);

        vantor::synth::PairRenderer renderer;
        const auto mix = renderer.mixed (vantor::synth::loadDefinitions(), state.box, vantor::synth::pairFromState (state),
                                         format.rate <= 48000 ? 16384 : 32768, format.rate).mix;
        const std::size_t length = format.length > 0 ? std::size_t (format.length) : mix.size();
        ASSERT_EQ (read.size(), length);
        const int n = std::max (1, format.length / 4);
        const double step = format.bits == 16 ? 1.0 / 32768 : 1.0 / 8388608;
        for (std::size_t i = 0; i < length; ++i)
        {
            double gain = 1.0;
            if (format.length > 0 && int (i) >= format.length - n)
                gain = 0.5 + 0.5 * std::cos ((int (i) - (format.length - n) + 1) * std::numbers::pi / n);
            ASSERT_NEAR (read[i], mix[i] * gain, step) << i;
        }
    }
}

TEST (IrDownload, AFileIsReplacedWholeOrNotAtAll)
{
    testing_support::TempHome home;
    const auto folder = home.root() / "out";
    fs::create_directories (folder);
    const auto target = folder / "cab.wav";
    const std::vector<std::uint8_t> bytes (100000, 0x5a);

    EXPECT_EQ (replaceFileWith (testing_support::fileAt (target), bytes), "");
    EXPECT_EQ (readAll (target), std::string (bytes.begin(), bytes.end()));
    EXPECT_EQ (replaceFileWith (testing_support::fileAt (target), { 1, 2, 3 }), "");
    EXPECT_EQ (readAll (target), std::string ("\x01\x02\x03"));

    // A write that fails half way leaves the old file as it was and nothing beside it.
    juce::String failure;
    {
        const testing_support::FileSizeLimit limit (4096);
        failure = replaceFileWith (testing_support::fileAt (target), bytes);
    }
    EXPECT_TRUE (failure.contains (target.string())) << failure;
    EXPECT_TRUE (failure.contains (std::strerror (EFBIG))) << failure;
    EXPECT_EQ (readAll (target), std::string ("\x01\x02\x03"));
    EXPECT_EQ (testing_support::namesIn (folder), std::vector<std::string> { "cab.wav" });

    // A folder that is not there.
    failure = replaceFileWith (testing_support::fileAt (folder / "missing" / "cab.wav"), bytes);
    EXPECT_TRUE (failure.contains (std::strerror (ENOENT))) << failure;
}
