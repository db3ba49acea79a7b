// The build stamp: what this build recorded, and the script that writes it, run on
// folders with and without git.

#include "appkit/BuildInfo.h"

#include "appkit/VersionPanel.h"

#include "support/JuceFiles.h"
#include "support/ProjectPaths.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

using namespace quorvane::appkit;
using namespace testing_support;

namespace
{
// Runs a command; its output, or nothing when it failed.
std::optional<juce::String> run (const juce::StringArray& command)
{
    juce::ChildProcess process;
    if (! process.start (command))
        return std::nullopt;
    const auto output = process.readAllProcessOutput();
    if (! process.waitForProcessToFinish (60000) || process.getExitCode() != 0)
        return std::nullopt;
    return output;
}

class BuildInfoScript : public ::testing::Test
{
protected:
    TempHome home;
    juce::File source = fileAt (home.root() / "source");
    juce::File output = fileAt (home.root() / "BuildInfo.cpp");

    void SetUp() override { source.createDirectory(); }

    // Runs the script on `source`; the values it wrote.
    struct Written
    {
        juce::String commit;
        bool dirty = false;
        juce::String time;
        juce::String text;
    };

    Written write (const char* git = LOFTWRIGHT_GIT_EXECUTABLE)
    {
        const auto root = juce::File (testing_support::sourcePath ("cmake"));
        EXPECT_TRUE (run ({ LOFTWRIGHT_CMAKE_COMMAND, "-DSOURCE_DIR=" + source.getFullPathName(), juce::String ("-DGIT_EXECUTABLE=") + git,
                            "-DTEMPLATE=" + root.getChildFile ("BuildInfo.cpp.in").getFullPathName(),
                            "-DOUTPUT=" + output.getFullPathName(), "-P", root.getChildFile ("WriteBuildInfo.cmake").getFullPathName() }));
        Written w;
        w.text = output.loadFileAsString();
        const auto values = w.text.fromFirstOccurrenceOf ("info { ", false, false).upToFirstOccurrenceOf (" }", false, false);
        juce::StringArray parts;
        parts.addTokens (values, ",", "\"");
        parts.trim();
        EXPECT_EQ (parts.size(), 3) << w.text;
        w.commit = parts[0].unquoted();
        w.dirty = parts[1] == "true";
        w.time = parts[2].upToFirstOccurrenceOf ("LL", false, false);
        return w;
    }

    std::optional<juce::String> git (juce::StringArray arguments)
    {
        arguments.insert (0, "-C");
        arguments.insert (1, source.getFullPathName());
        arguments.insert (0, LOFTWRIGHT_GIT_EXECUTABLE);
        return run (arguments);
    }

    static bool validTime (const juce::String& time)
    {
        return time.length() == 14 && VersionBadge::Panel::buildTimeText (time.getLargeIntValue()) != time;
    }
};
}

TEST (BuildInfo, ThisBuildRecordedAValidTimeAndItsCommit)
{
    const auto& info = buildInfo();
    EXPECT_NE (VersionBadge::Panel::buildTimeText (info.time), juce::String (info.time));
    const bool checkout = juce::File (testing_support::sourcePath (".git")).exists();
    if (checkout && juce::String (LOFTWRIGHT_GIT_EXECUTABLE).isNotEmpty())
        EXPECT_TRUE (juce::String (info.commit.data(), info.commit.size()).containsOnly ("0123456789abcdef") && info.commit.size() >= 7);
    else
        EXPECT_TRUE (info.commit.empty());
}

TEST_F (BuildInfoScript, AFolderWithoutGitGetsATimeButNoCommit)
{
    const auto first = write();
    EXPECT_EQ (first.commit, "");
    EXPECT_FALSE (first.dirty);
    EXPECT_TRUE (validTime (first.time)) << first.time;

    // Without git at all the build goes on the same way.
    output.deleteFile();
    const auto withoutGit = write ("/nonexistent/git");
    EXPECT_EQ (withoutGit.commit, "");
    EXPECT_TRUE (validTime (withoutGit.time));
}

TEST_F (BuildInfoScript, RewritesOnlyWhenTheCommitOrTheDirtyFlagChanges)
{
    if (juce::String (LOFTWRIGHT_GIT_EXECUTABLE).isEmpty())
        GTEST_SKIP() << "no git";
    ASSERT_TRUE (git ({ "init", "-q" }));
    source.getChildFile ("a.txt").replaceWithText ("one");
    ASSERT_TRUE (git ({ "add", "a.txt" }));
    ASSERT_TRUE (git ({ "-c", "user.name=Test", "-c", "user.email=test@example.invalid", "commit", "-qm", "one" }));
    const auto head = git ({ "rev-parse", "--short", "HEAD" });
    ASSERT_TRUE (head);

    const auto clean = write();
    EXPECT_EQ (clean.commit, head->trim());
    EXPECT_FALSE (clean.dirty);
    EXPECT_TRUE (validTime (clean.time));

    // An unchanged source leaves the file as it is, so nothing recompiles.
    const auto before = output.getLastModificationTime();
    juce::Thread::sleep (1100);
    EXPECT_EQ (write().text, clean.text);
    EXPECT_EQ (output.getLastModificationTime(), before);

    source.getChildFile ("a.txt").replaceWithText ("two");
    const auto modified = write();
    EXPECT_TRUE (modified.dirty);
    EXPECT_EQ (modified.commit, clean.commit);
    EXPECT_GT (modified.time.getLargeIntValue(), clean.time.getLargeIntValue());

    // A new file counts too: every source file in a folder is built.
    ASSERT_TRUE (git ({ "checkout", "-q", "a.txt" }));
    EXPECT_FALSE (write().dirty);
    source.getChildFile ("new.cpp").create();
    EXPECT_TRUE (write().dirty);
}

TEST_F (BuildInfoScript, AFolderInsideAnotherCheckoutIsNoCheckout)
{
    if (juce::String (LOFTWRIGHT_GIT_EXECUTABLE).isEmpty())
        GTEST_SKIP() << "no git";
    ASSERT_TRUE (git ({ "init", "-q" }));
    ASSERT_TRUE (git ({ "-c", "user.name=Test", "-c", "user.email=test@example.invalid", "commit", "-q", "--allow-empty", "-m", "one" }));
    source = source.getChildFile ("unpacked");
    source.createDirectory();
    EXPECT_EQ (write().commit, "");
}
