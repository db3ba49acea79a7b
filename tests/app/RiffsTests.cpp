/*
 * Checks how a riff index becomes a file and which riff is picked first, once against the source
 * tree's folder and otherwise against temporary folders. Only names and existence matter here; no
 * audio is decoded.
 */
#include "app/Riffs.h"

#include "support/JuceFiles.h"
#include "support/ProjectPaths.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vantor::app;
using testing_support::fileAt;
using testing_support::TempHome;

TEST (Riffs, FolderIsTheSourceTreesRiffsFolder)
{
    EXPECT_EQ (riffsFolder().getFullPathName(), juce::File (testing_support::sourcePath ("src/data/riffs")).getFullPathName());
    EXPECT_EQ (riffFile (3), riffsFolder().getChildFile ("harbor-ash-1.flac"));
    EXPECT_EQ (firstAvailableRiff(), 0);
}

TEST (Riffs, IndexOutsideTheTableGivesNoFile)
{
    // The table holds indices 0 to 5, so -1 and 6 are the nearest ones outside it.
    for (int n : { -1, 6, 1000 })
    {
        SCOPED_TRACE (n);
        EXPECT_EQ (riffFile (n), juce::File());
        EXPECT_FALSE (riffFile (n).exists());
    }
}

TEST (Riffs, FirstAvailableIsTheLowestIndexWhoseFileExists)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> files;
        std::vector<std::string> folders;
        int expected;
    };
    // The answer is an index into the table, not a position among the files present: with riffs 2
    // and 4 there it is 2. A folder named like riff 0 is passed over, so that case gives 5, and -1
    // means no riff at all.
    const Case cases[] = {
        { "all six", { "cptd.flac", "slow-lantern-1.flac", "slow-lantern-2.flac", "harbor-ash-1.flac",
                       "harbor-ash-2.flac", "glass-orchard.flac" }, {}, 0 },
        { "only riffs 2 and 4", { "slow-lantern-2.flac", "harbor-ash-2.flac" }, {}, 2 },
        { "only the last", { "glass-orchard.flac" }, {}, 5 },
        { "a folder bearing a riff's name", { "glass-orchard.flac" }, { "cptd.flac" }, 5 },
        { "other names only", { "cptd.wav", "Copper Tide.flac", "CPTD.FLAC" }, {}, -1 },
        { "an empty folder", {}, {}, -1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const TempHome temp;
        const auto folder = temp.root() / "riffs";
        std::filesystem::create_directories (folder);
        // One byte is enough, because the choice never opens the file.
        for (const auto& f : c.files)
            testing_support::writeFile (folder / f, "x");
        for (const auto& f : c.folders)
            std::filesystem::create_directories (folder / f);
        EXPECT_EQ (firstAvailableRiff (fileAt (folder)), c.expected);
    }

    // A folder that does not exist counts like an empty one.
    const TempHome temp;
    EXPECT_EQ (firstAvailableRiff (fileAt (temp.root() / "absent")), -1);
}
