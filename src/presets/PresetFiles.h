#pragma once

// What counts as a user preset file and how one is read, shared by the fresh listing
// (listUserPresets) and the kept one (UserPresetLibrary), so that both list the same
// files under the same names.

#include <juce_core/juce_core.h>

#include <string>

#include <sys/stat.h>

namespace vantor::app::presetfiles
{
// A "*.toml" name that is not hidden (an interrupted save's temporary is hidden).
bool listableName (const std::string& fileName);

enum class ReadOutcome
{
    ok,         // bytes hold the whole file
    unreadable, // the file lists with empty text
    skip        // not a preset file (any more): a link, a special file, too large, gone
};

// Reads `name` relative to the folder `dirFd` (or a whole path with AT_FDCWD): a
// regular file of at most maxUserPresetBytes, without following a link or blocking on
// a special file that took its place since it was listed. With ok, `status` is the
// opened file's status.
ReadOutcome read (int dirFd, const char* name, std::string& bytes, struct stat& status);

// The text of a file's bytes as the framework reads a file (byte-order marks, UTF-16).
juce::String textOf (const std::string& bytes);
}
