#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

// The desktop's user folders (Documents, Music, the application-data folder and the
// others the framework finds through ~/.config/user-dirs.dirs), the same folders the
// framework gives for an ordinary file. The framework reads that file whole, with an
// open that waits, on every call: a FIFO there hangs the caller, a link to /dev/zero
// fills memory, and a large file costs every call its whole read. Here it is read
// without waiting, only when it is a regular file of a sane size, and once per home
// folder. Any thread but the audio thread.
namespace quorvane::appkit
{
// A folder file is a few hundred bytes; a larger one is not read.
inline constexpr std::size_t maxFolderFileBytes = 64 * 1024;

// The folder of that type that `folderFile` names, read now; the framework's fallback
// folder when the file names no existing folder for it, or is no regular file of at
// most maxFolderFileBytes. Any other type as the framework gives it.
juce::File userFolderNamedIn (const juce::File& folderFile, juce::File::SpecialLocationType type);

// userFolderNamedIn for the home folder's ~/.config/user-dirs.dirs, read at the first
// call for that home folder (HOME): later calls read nothing, and give the folders as
// they were found then.
juce::File userFolder (juce::File::SpecialLocationType type);
}
