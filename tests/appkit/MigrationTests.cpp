#include "appkit/Migration.h"

#include "support/JuceFiles.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace quorvane::appkit;
using namespace testing_support;
namespace fs = std::filesystem;

namespace
{
bool absent (const fs::path& p)
{
    return ! fs::exists (fs::symlink_status (p));
}

// A chain of `levels` folders "d" below top, with a preset at the bottom.
void nest (const fs::path& top, int levels)
{
    auto p = top;
    for (int i = 0; i < levels; ++i)
        p /= "d";
    writeFile (p / "deep.toml", "deep");
}

class Migration : public ::testing::Test
{
protected:
    TempHome tmp;
    fs::path dir = tmp.root() / "work";

    void SetUp() override { fs::create_directories (dir); }
};

using MigrationNames = Migration;
using MigrationSweep = Migration;
using MigrationMove = Migration;
using MigrationCopy = Migration;
using MigrationMerge = Migration;
using MigrationCarryFile = Migration;
}

TEST_F (MigrationNames, UniqueSiblingSkipsEveryPresentName)
{
    writeFile (dir / "Warm.toml", "a");
    writeFile (dir / "Warm (2).toml", "b");
    fs::create_directory (dir / "Warm");
    fs::create_directory (dir / "Warm (2)");
    fs::create_directory (dir / "Warm (3)");
    fs::create_directory (dir / "Bass");
    fs::create_symlink ("nowhere", dir / "Dangling.toml");
    writeFile (dir / "kit.tar.gz", "c");

    const struct
    {
        const char* name;
        const char* expected;
    } cases[] = {
        { "Warm.toml", "Warm (3).toml" },
        { "Bass", "Bass (2)" },
        { "Warm", "Warm (4)" },
        { "Free.toml", "Free.toml" },          // absent: the name itself
        { "Dangling.toml", "Dangling (2).toml" }, // a dangling link is present
        { "kit.tar.gz", "kit.tar (2).gz" },       // only the last extension moves
    };
    for (const auto& c : cases)
        EXPECT_EQ (pathOf (migration::uniqueSibling (fileAt (dir / c.name))), dir / c.expected) << c.name;
}

TEST_F (MigrationNames, TempSiblingIsAFreshTemporaryNameBesideTheFile)
{
    const auto target = dir / "Bass Loftwright.settings";
    const auto a = pathOf (migration::tempSibling (fileAt (target)));
    const auto b = pathOf (migration::tempSibling (fileAt (target)));
    for (const auto& t : { a, b })
    {
        EXPECT_EQ (t.parent_path(), dir);
        const auto name = t.filename().string();
        ASSERT_EQ (name.size(), 18u);
        EXPECT_EQ (name.substr (0, 10), ".tm-carry-");
        EXPECT_EQ (name.find_first_not_of ("0123456789abcdef", 10), std::string::npos) << name;
        EXPECT_TRUE (absent (t));
    }
    EXPECT_NE (a, b);
}

TEST_F (MigrationNames, HasVisibleChildIgnoresHiddenEntries)
{
    fs::create_directories (dir / "empty");
    writeFile (dir / "hidden/.DS_Store", "x");
    writeFile (dir / "file/Warm.toml", "x");
    fs::create_directories (dir / "folder/Sub");
    fs::create_directory_symlink (dir / "file", dir / "link");

    EXPECT_FALSE (migration::hasVisibleChild (fileAt (dir / "missing")));
    EXPECT_FALSE (migration::hasVisibleChild (fileAt (dir / "empty")));
    EXPECT_FALSE (migration::hasVisibleChild (fileAt (dir / "hidden")));
    EXPECT_TRUE (migration::hasVisibleChild (fileAt (dir / "file")));
    EXPECT_TRUE (migration::hasVisibleChild (fileAt (dir / "folder")));
    EXPECT_TRUE (migration::hasVisibleChild (fileAt (dir / "link")));
}

TEST_F (MigrationSweep, RemovesOnlyTemporaryEntriesOlderThanADay)
{
    const long day = 86400;
    writeFile (dir / "outside/keep.toml", "keep");
    const struct
    {
        const char* name;
        bool folder;
        long age;
        bool removed;
    } cases[] = {
        { ".tm-carry-0a1b2c3d", true, 2 * day, true },
        { ".tm-carry-98765432", false, day + 60, true },
        { ".tm-carry-0A1B2C3D", true, 2 * day, false }, // upper-case digits
        { ".tm-carry-0a1b2c3", true, 2 * day, false },   // 17 characters
        { ".tm-carry-0a1b2c3d4", true, 2 * day, false }, // 19 characters
        { ".tm-carry-0a1b2c3g", true, 2 * day, false },  // not hexadecimal
        { ".tm-carry-fedcba98", true, day - 60, false }, // younger than a day
        { "tm-carry-0a1b2c3de", false, 2 * day, false },
    };
    for (const auto& c : cases)
    {
        if (c.folder)
            writeFile (dir / c.name / "inside.toml", "x");
        else
            writeFile (dir / c.name, "x");
        makeOlder (dir / c.name, c.age);
    }
    // An old link with a temporary name is not followed, nor removed.
    fs::create_directory_symlink (dir / "outside", dir / ".tm-carry-aaaaaaaa");
    makeOlder (dir / ".tm-carry-aaaaaaaa", 2 * day);

    migration::sweepStaleTemps (fileAt (dir));

    for (const auto& c : cases)
        EXPECT_EQ (absent (dir / c.name), c.removed) << c.name;
    EXPECT_TRUE (fs::is_symlink (dir / ".tm-carry-aaaaaaaa"));
    EXPECT_EQ (readFile (dir / "outside/keep.toml"), "keep");
}

TEST_F (MigrationMove, NeverReplacesAnExistingTarget)
{
    using Move = bool (*) (const juce::File&, const juce::File&);
    const std::pair<const char*, Move> moves[] = {
        { "exclusive rename", &migration::moveExclusive },
        { "without exclusive rename", &migration::detail::moveWithoutExclusiveRename },
    };
    enum Kind { none, file, folder, emptyFolder, danglingLink };
    const auto make = [] (const fs::path& p, Kind kind) {
        if (kind == file)
            writeFile (p, "bytes of " + p.filename().string());
        if (kind == folder)
            writeFile (p / "inner.toml", "inner of " + p.filename().string());
        if (kind == emptyFolder)
            fs::create_directories (p);
        if (kind == danglingLink)
            fs::create_symlink ("nowhere", p);
    };
    const struct
    {
        Kind from, to;
    } cases[] = {
        { file, none }, { folder, none }, { file, file }, { file, emptyFolder }, { folder, emptyFolder },
        { folder, file }, { file, danglingLink }, { folder, danglingLink },
    };
    int n = 0;
    for (const auto& [label, move] : moves)
        for (const auto& c : cases)
        {
            const auto from = dir / ("from" + std::to_string (n));
            const auto to = dir / ("to" + std::to_string (n++));
            make (from, c.from);
            make (to, c.to);
            const auto fromBefore = snapshot (from);
            const auto toBefore = snapshot (to);

            const bool moved = move (fileAt (from), fileAt (to));

            SCOPED_TRACE (std::string (label) + " case " + std::to_string (n));
            EXPECT_EQ (moved, c.to == none);
            if (moved)
            {
                EXPECT_TRUE (absent (from));
                EXPECT_EQ (snapshot (to), fromBefore);
            }
            else
            {
                EXPECT_EQ (snapshot (from), fromBefore);
                EXPECT_EQ (snapshot (to), toBefore);
            }
        }
}

TEST_F (MigrationCopy, CopiesEveryByteIntoANewFile)
{
    std::string bytes;
    for (int i = 0; i < 40000; ++i) // more than one write buffer, zero bytes included
        bytes.push_back ((char) (i * 7 % 256));
    writeFile (dir / "source.toml", bytes);
    writeFile (dir / "empty.toml", "");

    EXPECT_TRUE (migration::copyNoOverwrite (fileAt (dir / "source.toml"), fileAt (dir / "copy.toml")));
    EXPECT_EQ (readFile (dir / "copy.toml"), bytes);
    EXPECT_TRUE (migration::copyNoOverwrite (fileAt (dir / "empty.toml"), fileAt (dir / "copy2.toml")));
    EXPECT_TRUE (fs::is_regular_file (dir / "copy2.toml"));
}

TEST_F (MigrationCopy, RefusesExistingTargetsAndIrregularSources)
{
    writeFile (dir / "source.toml", "source");
    writeFile (dir / "taken.toml", "taken");
    fs::create_symlink (dir / "planted.toml", dir / "link-to-absent.toml");
    fs::create_symlink (dir / "source.toml", dir / "link-to-source.toml");
    ASSERT_EQ (::mkfifo ((dir / "fifo").c_str(), 0600), 0);
    fs::create_directories (dir / "folder");

    const struct
    {
        const char* source;
        const char* target;
    } cases[] = {
        { "source.toml", "taken.toml" },          // an existing file is never written over
        { "source.toml", "link-to-absent.toml" }, // nor is a file created through a link
        { "link-to-source.toml", "out1.toml" },   // links are not followed
        { "fifo", "out2.toml" },                  // and a FIFO does not block the copy
        { "folder", "out3.toml" },
        { "missing.toml", "out4.toml" },
    };
    const auto before = snapshot (dir);
    for (const auto& c : cases)
        EXPECT_FALSE (migration::copyNoOverwrite (fileAt (dir / c.source), fileAt (dir / c.target))) << c.source;
    // Refused before the target was created: nothing changed at all.
    EXPECT_EQ (snapshot (dir), before);
}

TEST_F (MigrationCopy, DeleteRecursiveRemovesLinksButNotWhatTheyPointTo)
{
    writeFile (dir / "outside/keep.toml", "keep");
    writeFile (dir / "tree/a/b/c.toml", "c");
    fs::create_directory_symlink (dir / "outside", dir / "tree/a/to-outside");
    fs::create_symlink (dir / "outside/keep.toml", dir / "tree/keep-link.toml");

    migration::deleteRecursive (fileAt (dir / "tree"));

    EXPECT_TRUE (absent (dir / "tree"));
    EXPECT_EQ (readFile (dir / "outside/keep.toml"), "keep");
}

TEST_F (MigrationMerge, CopiesFilesAndFoldersAndRenamesOnClashes)
{
    const auto source = dir / "source";
    const auto target = dir / "target";
    writeFile (source / "Warm.toml", "warm from source");
    writeFile (source / "Bright/Edge.toml", "edge");
    writeFile (source / "Deep/Low.toml", "low from source");
    writeFile (source / "Deep/Sub/Sub.toml", "sub");
    writeFile (source / ".DS_Store", "finder");
    writeFile (source / ".tm-carried", "");
    writeFile (source / "Deep/.tm-carried", "");
    fs::create_symlink ("Warm.toml", source / "Alias.toml");
    fs::create_directory_symlink ("/", source / "Root");
    ASSERT_EQ (::mkfifo ((source / "pipe").c_str(), 0600), 0);

    writeFile (target / "Warm.toml", "warm already here");
    writeFile (target / "Bright", "a file where the source has a folder");
    writeFile (target / "Deep/Low.toml", "low already here");
    const auto sourceBefore = snapshot (source);

    ASSERT_TRUE (migration::mergeFolder (fileAt (source), fileAt (target), 0));

    const std::map<std::string, std::string> expected {
        { "", "folder" },
        { ".DS_Store", "file:finder" },
        { "Warm.toml", "file:warm already here" },
        { "Warm (2).toml", "file:warm from source" },
        { "Bright", "file:a file where the source has a folder" },
        { "Bright (2)", "folder" },
        { "Bright (2)/Edge.toml", "file:edge" },
        { "Deep", "folder" },
        { "Deep/Low.toml", "file:low already here" },
        { "Deep/Low (2).toml", "file:low from source" },
        { "Deep/Sub", "folder" },
        { "Deep/Sub/Sub.toml", "file:sub" },
    };
    EXPECT_EQ (snapshot (target), expected);
    EXPECT_EQ (snapshot (source), sourceBefore);
}

TEST_F (MigrationMerge, NestingIsLimitedTo128LevelsBelowTheTop)
{
    nest (dir / "ok", 128);
    EXPECT_TRUE (migration::mergeFolder (fileAt (dir / "ok"), fileAt (dir / "ok-copy"), 0));
    EXPECT_EQ (snapshot (dir / "ok-copy"), snapshot (dir / "ok"));

    nest (dir / "deep", 129);
    EXPECT_FALSE (migration::mergeFolder (fileAt (dir / "deep"), fileAt (dir / "deep-copy"), 0));
}

TEST_F (MigrationCarryFile, CreatesMissingFoldersAndLeavesNoTemporary)
{
    writeFile (dir / "old/Old.settings", "<settings/>");
    const auto target = dir / "new/a/b/New.settings";

    migration::carryFile (fileAt (target), fileAt (dir / "old/Old.settings"));

    EXPECT_EQ (readFile (target), "<settings/>");
    EXPECT_EQ (namesIn (target.parent_path()), std::vector<std::string> { "New.settings" });
    EXPECT_EQ (readFile (dir / "old/Old.settings"), "<settings/>");
}

TEST_F (MigrationCarryFile, ATargetThatAppearsMidwayIsKeptAndTheTemporaryRemoved)
{
    writeFile (dir / "old/Old.settings", "<former/>");
    const auto target = dir / "new/New.settings";
    const auto sourceBefore = snapshot (dir / "old");
    migration::detail::setBeforeMove ([&] (const juce::File&, const juce::File&) { writeFile (target, "<other instance/>"); });

    migration::carryFile (fileAt (target), fileAt (dir / "old/Old.settings"));
    migration::detail::setBeforeMove ({});

    EXPECT_EQ (readFile (target), "<other instance/>");
    EXPECT_EQ (namesIn (target.parent_path()), std::vector<std::string> { "New.settings" });
    EXPECT_EQ (snapshot (dir / "old"), sourceBefore);
}

TEST_F (MigrationCarryFile, AFailedCopyRemovesTheFoldersItCreated)
{
    ASSERT_EQ (::mkfifo ((dir / "pipe").c_str(), 0600), 0);
    writeFile (dir / "new/keep.txt", "x");

    migration::carryFile (fileAt (dir / "new/a/b/New.settings"), fileAt (dir / "pipe"));

    EXPECT_EQ (namesIn (dir / "new"), std::vector<std::string> { "keep.txt" });
    EXPECT_TRUE (fs::is_fifo (dir / "pipe"));
}

TEST_F (Migration, CarryComparesRealPathsSoALinkToAnAncestorIsNoSource)
{
    // The first former name's presets folder is a link to a folder that holds the
    // current one: merging it would copy the carry into itself. It is passed over, and
    // the second former name's presets are carried.
    const auto current = dir / "Docs/Maker/New/Presets";
    fs::create_directories (current.parent_path());
    fs::create_directories (dir / "Docs/Maker/Old1");
    fs::create_directory_symlink (dir / "Docs/Maker", dir / "Docs/Maker/Old1/Presets");
    writeFile (dir / "Docs/Maker/Old2/Presets/Warm.toml", "warm");

    const std::array<std::string_view, 2> former { "Old1", "Old2" };
    const ProductIdentity identity { .maker = "Maker", .product = "New", .formerNames = former };
    migration::carry (identity, [&] (const juce::String& name) {
        migration::Places p;
        p.presetsFolder = name == "New" ? fileAt (current) : fileAt (dir / "Docs/Maker" / name.toStdString() / "Presets");
        return p;
    });

    EXPECT_EQ (namesIn (current), (std::vector<std::string> { ".tm-carried", "Warm.toml" }));
    EXPECT_EQ (namesIn (current.parent_path()), std::vector<std::string> { "Presets" });
}
