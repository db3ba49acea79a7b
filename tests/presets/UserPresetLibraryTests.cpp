#include "PresetStoreSupport.h"

#include "presets/UserPresetLibrary.h"

#include <gtest/gtest.h>

#include <chrono>

#include <sys/stat.h>
#include <unistd.h>

// The kept listing of the user presets folder against a fresh listing that reads every
// file, and what it reads again.

using namespace vantor;
using namespace vantor::app;
using namespace preset_testing;
using namespace std::chrono_literals;
using testing_support::readFile;
using testing_support::writeFile;

namespace
{
// One line per preset, in listing order: its display name and its file.
std::vector<std::string> linesOf (const std::vector<UserPresetLibrary::Preset>& presets)
{
    std::vector<std::string> lines;
    for (const auto& p : presets)
        lines.push_back (p.name.toStdString() + " <" + p.file.getFileName().toStdString() + ">");
    return lines;
}

std::string joined (const std::vector<std::string>& lines)
{
    std::string text = "[";
    for (const auto& line : lines)
        text += (text.size() > 1 ? ", " : "") + line;
    return text + "]";
}

std::vector<std::string> freshListing (const juce::File& folder)
{
    std::vector<UserPresetLibrary::Preset> presets;
    for (const auto& p : listUserPresets (folder))
        presets.push_back ({ p.name, p.file, {} });
    return linesOf (presets);
}

// A library that counts the texts it parses, with a clock the test can move on: ahead
// of the real one, files read now count as read long after they last changed.
struct CountingLibrary
{
    int parses = 0;
    std::chrono::seconds ahead {};
    UserPresetLibrary library { [this] (const juce::String& text, const juce::String& stem) {
                                   ++parses;
                                   return presetInfo (text, stem).name;
                               },
                                [this] { return std::chrono::system_clock::now() + ahead; } };
};

// Returns once the file system stamps a change later than one made now (a few
// milliseconds where it keeps the kernel's tick, at most a second or two elsewhere), so
// that a change made next shows in the changed file's times.
void awaitNewerTimestamps (const fs::path& probe)
{
    writeFile (probe, "");
    struct stat before {}, now {};
    ::stat (probe.c_str(), &before);
    for (int i = 0; i < 1'000'000; ++i)
    {
        ::chmod (probe.c_str(), i % 2 == 0 ? 0600 : 0644);
        ::stat (probe.c_str(), &now);
        if (now.st_ctim.tv_sec != before.st_ctim.tv_sec || now.st_ctim.tv_nsec != before.st_ctim.tv_nsec)
            return;
    }
}

std::string presetNamed (const std::string& name, double blend)
{
    return presetFile ("name = \"" + name + "\"\n", otherState (blend));
}

// Rewrites a file in place (same inode) with its size and its modification time kept:
// what a file system with whole-second times shows of a second edit within a second.
void rewriteKeepingTime (const fs::path& file, const std::string& bytes)
{
    struct stat st {};
    ::stat (file.c_str(), &st);
    writeFile (file, bytes);
    const timespec times[2] = { st.st_atim, st.st_mtim };
    ::utimensat (AT_FDCWD, file.c_str(), times, 0);
}
}

TEST (UserPresetLibrary, ListsWhatAFreshListingListsThroughEveryKindOfChange)
{
    struct Change
    {
        const char* what;
        std::function<void (const fs::path& folder)> apply;
    };
    const Change changes[] = {
        { "a preset added", [] (const fs::path& f) { writeFile (f / "added.toml", presetNamed ("Added", 0.1)); } },
        { "a preset removed", [] (const fs::path& f) { fs::remove (f / "alpha.toml"); } },
        { "a preset without a name renamed", [] (const fs::path& f) { fs::rename (f / "plain.toml", f / "simple.toml"); } },
        { "a rewrite of the same size", [] (const fs::path& f) { writeFile (f / "dup1.toml", presetNamed ("Dip", 0.5)); } },
        { "a rewrite of the same size and time",
          [] (const fs::path& f) { rewriteKeepingTime (f / "dup2.toml", presetNamed ("Dop", 0.6)); } },
        { "a touch of the time alone",
          [] (const fs::path& f) { testing_support::makeOlder (f / "added.toml", 3600); } },
        { "a file replaced by one of the same size and time",
          [] (const fs::path& f) {
              writeFile (f / "replacement", presetNamed ("Addxd", 0.1));
              struct stat st {};
              ::stat ((f / "added.toml").c_str(), &st);
              const timespec times[2] = { st.st_atim, st.st_mtim };
              ::utimensat (AT_FDCWD, (f / "replacement").c_str(), times, 0);
              fs::rename (f / "replacement", f / "added.toml");
          } },
        { "a file made unreadable", [] (const fs::path& f) { ::chmod ((f / "dup1.toml").c_str(), 0); } },
        { "a file made readable again", [] (const fs::path& f) { ::chmod ((f / "dup1.toml").c_str(), 0644); } },
        { "a file replaced by a folder",
          [] (const fs::path& f) {
              fs::remove (f / "dup2.toml");
              fs::create_directory (f / "dup2.toml");
          } },
        { "a file replaced by a link",
          [] (const fs::path& f) {
              fs::remove (f / "bad.toml");
              fs::create_symlink (f / "added.toml", f / "bad.toml");
          } },
        { "a file grown past the size limit",
          [] (const fs::path& f) {
              writeFile (f / "simple.toml", readFile (f / "simple.toml") + std::string (std::size_t (maxUserPresetBytes), '#'));
          } },
    };

    for (const bool settled : { false, true })
    {
        // Changed just now, every file is read again at every listing; long read, a file
        // is read again only when its status shows the change.
        SCOPED_TRACE (settled ? "files read long after they changed" : "files changed just before each listing");
        StoreWorld w;
        w.write ("alpha.toml", presetNamed ("Alpha", 0.4));
        w.write ("dup1.toml", presetNamed ("Dup", 0.5));
        w.write ("dup2.toml", presetNamed ("Dup", 0.6));
        w.write ("plain.toml", presetFile ("", otherState (0.7)));
        w.write ("bad.toml", "not [ toml");
        const auto folder = userPresetsFolder();
        const auto report = w.tmp.root() / "report";
        const auto probe = w.tmp.root() / "probe";

        // Unreadable files need an ordinary user (in a child process when run as root).
        EXPECT_TRUE (testing_support::runUnprivileged (w.tmp.root(), [&] {
            CountingLibrary kept;
            kept.ahead = settled ? std::chrono::seconds (1h) : 0s;
            std::string differences;
            const auto check = [&] (const std::string& after) {
                const auto listed = linesOf (*kept.library.list (folder));
                const auto fresh = freshListing (folder);
                if (listed != fresh || fresh.empty())
                    differences += "after " + after + ": " + joined (listed) + " where a fresh listing has " + joined (fresh) + "\n";
            };
            check ("the first listing");
            for (const auto& change : changes)
            {
                if (settled)
                    awaitNewerTimestamps (probe);
                change.apply (w.folder);
                check (change.what);
            }
            writeFile (report, differences);
        }));
        EXPECT_EQ (readFile (report), "");
    }
}

TEST (UserPresetLibrary, ReadsOnlyTheFilesThatChanged)
{
    StoreWorld w;
    for (int i = 0; i < 10; ++i)
        w.write ("p" + std::to_string (i) + ".toml", presetNamed ("P" + std::to_string (i), 0.1));
    const auto folder = userPresetsFolder();
    CountingLibrary kept;
    kept.ahead = 1h;

    const auto first = kept.library.list (folder);
    EXPECT_EQ (kept.parses, 10);
    EXPECT_EQ (kept.library.list (folder), first); // the same list, nothing parsed
    EXPECT_EQ (kept.parses, 10);
    EXPECT_TRUE (kept.library.listed (folder));

    awaitNewerTimestamps (w.tmp.root() / "probe");
    w.write ("p3.toml", presetNamed ("Changed", 0.2));
    w.write ("new.toml", presetNamed ("New", 0.3));
    fs::remove (w.folder / "p7.toml");
    EXPECT_EQ (linesOf (*kept.library.list (folder)), freshListing (folder));
    EXPECT_EQ (kept.parses, 12);
}

TEST (UserPresetLibrary, ReadsRecentFilesAgainUntilTheirTimesHaveSettled)
{
    StoreWorld w;
    for (int i = 0; i < 3; ++i)
        w.write ("p" + std::to_string (i) + ".toml", presetNamed ("P" + std::to_string (i), 0.1));
    const auto folder = userPresetsFolder();
    CountingLibrary kept;

    // Written just now: a change within the timestamps' resolution would not show.
    kept.library.list (folder);
    kept.library.list (folder);
    EXPECT_EQ (kept.parses, 6);

    // Read once more when their times are older than the settle time, then kept.
    kept.ahead = UserPresetLibrary::settleTime + 1s;
    kept.library.list (folder);
    kept.library.list (folder);
    EXPECT_EQ (kept.parses, 9);
}
