/*
 * Deletes user presets under a temporary home and checks that they land in the Trash, or stay
 * where they are when the move fails. The deleting runs in a forked child, which works on its own
 * copy of the StoreWorld. Changes to the host and the dialogs are therefore checked inside the
 * child and reported through its exit code, while the parent checks the files on disk afterwards.
 * The menu input is built before a preset is chosen from it.
 */
#include "PresetStoreSupport.h"

#include "presets/Trash.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace vantor;
using namespace vantor::app;
using namespace preset_testing;
using testing_support::namesIn;
using testing_support::readFile;

namespace
{
// GLib reads XDG_DATA_HOME once per process and keeps it, so whatever moves a file to
// the Trash runs in a child process whose GLib has not looked yet. Returns fn's result.
int inChild (const std::function<int()>& fn)
{
    const pid_t pid = ::fork();
    // Ends the child here, so it neither returns into the test body nor runs exit handlers, which
    // could flush output buffers copied from the parent.
    if (pid == 0)
        ::_exit (fn());
    int status = 0;
    ::waitpid (pid, &status, 0);
    // A child killed by a signal gives 100, a code that no function passed in here returns.
    return WIFEXITED (status) ? WEXITSTATUS (status) : 100;
}

// Below this folder, files holds what was moved and info holds a .trashinfo record for it.
fs::path trashOf (const StoreWorld& w)
{
    return w.tmp.home() / ".local/share/Trash";
}
}

TEST (PresetTrash, DeleteMovesEveryFileOfTheChosenNameToTheTrash)
{
    StoreWorld w;
    w.write ("one.toml", presetFile ("name = \"Dup\"\n", otherState (0.1)));
    w.write ("two.toml", presetFile ("name = \"Dup\"\n", otherState (0.2)));
    w.write ("keep.toml", presetFile ("name = \"Keep\"\n", otherState (0.3)));

    EXPECT_EQ (inChild ([&] {
                   w.store.presetMenuInput();
                   w.store.choosePreset ({ 3, 1 }); // the second "Dup"
                   if (w.host.step != Step { 3, -1 } || w.host.name != "Dup")
                       return 1;
                   // Deletion goes by name: only the second "Dup" was chosen, yet both files must
                   // leave the folder.
                   w.store.deleteUserPreset();
                   // The step is reset; the name and the text stay.
                   const bool ok = w.host.step == Step { 0, -1 } && w.host.name == "Dup" && ! w.host.baseline.empty()
                                   && w.dialogs.warnings.empty() && w.host.refreshes == 2;
                   return ok ? 0 : 2;
               }),
               0);

    EXPECT_EQ (namesIn (w.folder), std::vector<std::string> { "keep.toml" });
    EXPECT_EQ (namesIn (trashOf (w) / "files"), (std::vector<std::string> { "one.toml", "two.toml" }));
    EXPECT_EQ (readFile (trashOf (w) / "files/two.toml"), presetFile ("name = \"Dup\"\n", otherState (0.2)));
    const auto info = readFile (trashOf (w) / "info/one.toml.trashinfo");
    EXPECT_EQ (info.rfind ("[Trash Info]\n", 0), 0u);
    // The record escapes special characters in the path, so this plain comparison needs a
    // temporary folder whose path has none.
    EXPECT_NE (info.find ("Path=" + (w.folder / "one.toml").string() + "\n"), std::string::npos) << info;
    EXPECT_NE (info.find ("DeletionDate="), std::string::npos);
}

TEST (PresetTrash, AFailedDeleteTellsTheUserAndKeepsTheSelection)
{
    StoreWorld w;
    w.write ("one.toml", presetFile ("name = \"Solo\"\n", otherState (0.1)));
    // No Trash folder can be made where a file has its name.
    testing_support::writeFile (trashOf (w), "in the way");

    EXPECT_EQ (inChild ([&] {
                   w.store.presetMenuInput();
                   w.store.choosePreset ({ 3, 0 });
                   w.store.deleteUserPreset();
                   // After a failure the step stays at { 3, -1 }, where a successful delete resets
                   // it to { 0, -1 }, and exactly one warning is shown.
                   const bool ok = w.host.step == Step { 3, -1 } && w.host.name == "Solo" && w.dialogs.warnings.size() == 1
                                   && w.dialogs.warnings[0].first == "Preset not deleted"
                                   && w.dialogs.warnings[0].second == "\"Solo\" could not be moved to the Trash.";
                   return ok ? 0 : 1;
               }),
               0);
    EXPECT_EQ (namesIn (w.folder), std::vector<std::string> { "one.toml" });
}

TEST (PresetTrash, AMissingFileIsNotMoved)
{
    StoreWorld w;
    // The child returns 1 if the move claims success, so the expected 0 means moveToTrash returned
    // false.
    EXPECT_EQ (inChild ([&] { return moveToTrash (juce::File (utf8 ((w.folder / "none.toml").string()))) ? 1 : 0; }), 0);
}
