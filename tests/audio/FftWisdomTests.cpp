#include "audio/Engine.h"
#include "audio/FftBlock.h"
#include "audio/FftWisdom.h"

#include "ForgetWisdom.h"

#include "support/AllocationCounter.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include <sys/stat.h>

using vantor::app::AlignedBuffer;
using vantor::app::FftBlock;
using vantor::app::FftWisdom;
using fft_testing::forgetWisdom;
namespace fs = std::filesystem;

namespace
{
FftWisdom::Outcome settle (const fs::path& file, std::vector<int> sizes)
{
    FftWisdom wisdom (file, std::move (sizes));
    wisdom.waitUntilDone();
    return wisdom.outcome();
}

bool looksLikeWisdom (const std::string& text) { return text.rfind ("(fftw-3.", 0) == 0; }
}

TEST (FftWisdom, MeasuresWhatIsMissingSavesItAndLaterRunsLoadIt)
{
    testing_support::TempHome home;
    const auto file = home.root() / "settings" / "fft wisdom";  // the folder does not exist yet
    forgetWisdom();
    ASSERT_FALSE (FftWisdom::covers (256));

    EXPECT_EQ (settle (file, { 512, 256, 512 }), FftWisdom::Outcome::saved);
    EXPECT_TRUE (FftWisdom::covers (256));
    EXPECT_TRUE (FftWisdom::covers (512));
    EXPECT_FALSE (FftWisdom::covers (1024));
    const auto saved = testing_support::readFile (file);
    EXPECT_TRUE (looksLikeWisdom (saved)) << saved.substr (0, 40);

    // A later run: the file covers both sizes, so nothing is measured or written.
    forgetWisdom();
    EXPECT_EQ (settle (file, { 256, 512 }), FftWisdom::Outcome::loaded);
    EXPECT_TRUE (FftWisdom::covers (256));
    EXPECT_TRUE (FftWisdom::covers (512));
    EXPECT_EQ (testing_support::readFile (file), saved);

    // The engine needing a size the file lacks: measured, and the file grows.
    EXPECT_EQ (settle (file, { 256, 1024 }), FftWisdom::Outcome::saved);
    EXPECT_TRUE (FftWisdom::covers (1024));
    EXPECT_GT (testing_support::readFile (file).size(), saved.size());
}

TEST (FftWisdom, FilesThatCannotBeReadAreMeasuredOverAndWriteFailuresReported)
{
    testing_support::TempHome home;
    const auto folder = home.root() / "settings";
    fs::create_directories (folder);
    const auto file = folder / "fft wisdom";
    const auto elsewhere = home.root() / "precious.txt";
    settle (file, { 256 });  // the size is now in memory: the cases below measure nothing

    struct Case
    {
        const char* name;
        std::function<void()> plant;
        FftWisdom::Outcome outcome;
    };
    const std::vector<Case> cases {
        { "not wisdom", [&] { testing_support::writeFile (file, "(not wisdom at all"); }, FftWisdom::Outcome::saved },
        { "too large", [&] { testing_support::writeFile (file, std::string (FftWisdom::maxFileBytes + 1, ' ')); },
          FftWisdom::Outcome::saved },
        { "a link", [&] {
              testing_support::writeFile (elsewhere, "keep me");
              fs::create_symlink (elsewhere, file);
          }, FftWisdom::Outcome::saved },
        { "a FIFO", [&] { ASSERT_EQ (::mkfifo (file.c_str(), 0600), 0); }, FftWisdom::Outcome::saved },
        { "a folder", [&] { fs::create_directories (file / "inside"); }, FftWisdom::Outcome::notSaved },
    };
    for (const auto& c : cases)
    {
        fs::remove_all (file);
        c.plant();
        EXPECT_EQ (settle (file, { 256 }), c.outcome) << c.name;
        if (c.outcome == FftWisdom::Outcome::saved)
        {
            EXPECT_TRUE (fs::is_regular_file (fs::symlink_status (file))) << c.name;
            EXPECT_TRUE (looksLikeWisdom (testing_support::readFile (file))) << c.name;
        }
        // No temporary file is left behind, and nothing outside the file is touched.
        EXPECT_EQ (testing_support::namesIn (folder), std::vector<std::string> { "fft wisdom" }) << c.name;
    }
    EXPECT_EQ (testing_support::readFile (elsewhere), "keep me");

    // A folder that cannot be made: a file stands where it should be.
    testing_support::writeFile (home.root() / "blocked", "");
    EXPECT_EQ (settle (home.root() / "blocked" / "fft wisdom", { 256 }), FftWisdom::Outcome::notSaved);
}

TEST (FftWisdom, MeasuredPlansTransformCorrectlyAndAllocateNothing)
{
    // The plans FftBlock takes from measured wisdom may be other algorithms than the
    // estimated ones; they must still be exact and must not allocate on the audio thread.
    testing_support::TempHome home;
    forgetWisdom();
    const auto sizes = vantor::app::Engine::transformSizes();
    ASSERT_EQ (sizes, (std::vector<int> { 256, 512, 1024, 2048, 4096 }));
    ASSERT_EQ (settle (home.root() / "wisdom", sizes), FftWisdom::Outcome::saved);

    for (const int n : sizes)
    {
        ASSERT_TRUE (FftWisdom::covers (n));
        FftBlock f;
        ASSERT_TRUE (f.setup (n));
        AlignedBuffer block ((std::size_t) n), spectrum ((std::size_t) n + 2), back ((std::size_t) n);
        block[3] = 1.0f;  // a unit impulse at 3: the spectrum is e^(−2πi·3k/n)
        {
            testing_support::AllocationCounter counter;
            f.forward (block.data(), spectrum.data());
            f.inverse (spectrum.data(), back.data());
            if (testing_support::AllocationCounter::available())
            {
                EXPECT_EQ (counter.count(), 0) << n;
            }
        }
        for (int k = 0; k <= n / 2; k += 7)
        {
            const double phase = -2.0 * 3.14159265358979323846 * 3.0 * k / n;
            EXPECT_NEAR (spectrum[(std::size_t) (2 * k)], std::cos (phase), 1e-5) << n << " bin " << k;
            EXPECT_NEAR (spectrum[(std::size_t) (2 * k + 1)], std::sin (phase), 1e-5) << n << " bin " << k;
        }
        for (int i = 0; i < n; ++i)
            ASSERT_NEAR (back[(std::size_t) i], i == 3 ? 1.0f : 0.0f, 1e-6f) << n << " sample " << i;
    }
}
