#include "appkit/UserFolders.h"

#include "appkit/RegularFileRead.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <mutex>
#include <optional>

#include <fcntl.h>

namespace quorvane::appkit
{
namespace
{
struct Kind
{
    juce::File::SpecialLocationType type;
    const char* key;
    const char* fallback;
};

// The framework's keys and fallback folders on this platform.
constexpr std::array<Kind, 6> kinds { {
    { juce::File::userDocumentsDirectory, "XDG_DOCUMENTS_DIR", "~/Documents" },
    { juce::File::userMusicDirectory, "XDG_MUSIC_DIR", "~/Music" },
    { juce::File::userMoviesDirectory, "XDG_VIDEOS_DIR", "~/Videos" },
    { juce::File::userPicturesDirectory, "XDG_PICTURES_DIR", "~/Pictures" },
    { juce::File::userDesktopDirectory, "XDG_DESKTOP_DIR", "~/Desktop" },
    { juce::File::userApplicationDataDirectory, "XDG_CONFIG_HOME", "~/.config" },
} };

const Kind* kindOf (juce::File::SpecialLocationType type)
{
    const auto it = std::find_if (kinds.begin(), kinds.end(), [type] (const Kind& k) { return k.type == type; });
    return it != kinds.end() ? &*it : nullptr;
}

// Decoded and split as the framework reads a file's lines (byte-order marks, UTF-16,
// any line break); no lines for anything but a small regular file.
juce::StringArray linesOf (const juce::File& folderFile)
{
    const auto file = readRegularFile (AT_FDCWD, folderFile.getFullPathName().toRawUTF8(), maxFolderFileBytes,
                                       Links::follow);
    juce::StringArray lines;
    if (file.outcome == FileBytes::Outcome::ok)
        lines.addLines (juce::String::createStringFromData (file.bytes.data(), (int) file.bytes.size()));
    return lines;
}

// The framework's rule: the first line that starts (after white space) with the key
// and names an existing folder after its first "=", trimmed and unquoted, "$HOME"
// standing for the home folder; else the fallback.
juce::File folderIn (const juce::StringArray& lines, const Kind& kind)
{
    const auto home = juce::File ("~").getFullPathName();
    for (const auto& text : lines)
    {
        const auto line = text.trimStart();
        if (! line.startsWith (kind.key))
            continue;
        const juce::File folder (line.replace ("$HOME", home).fromFirstOccurrenceOf ("=", false, false).trim().unquoted());
        if (folder.isDirectory())
            return folder;
    }
    return juce::File (kind.fallback);
}

struct Found
{
    juce::String home;
    std::array<juce::File, kinds.size()> folders;
};
}

juce::File userFolderNamedIn (const juce::File& folderFile, juce::File::SpecialLocationType type)
{
    const auto* kind = kindOf (type);
    return kind != nullptr ? folderIn (linesOf (folderFile), *kind) : juce::File::getSpecialLocation (type);
}

juce::File userFolder (juce::File::SpecialLocationType type)
{
    const auto* kind = kindOf (type);
    if (kind == nullptr)
        return juce::File::getSpecialLocation (type);

    static std::mutex lock;
    static std::optional<Found> found;
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName();
    const std::lock_guard<std::mutex> guard (lock);
    if (! found || found->home != home)
    {
        const auto lines = linesOf (juce::File ("~/.config/user-dirs.dirs"));
        found = Found { home, {} };
        for (std::size_t i = 0; i < kinds.size(); ++i)
            found->folders[i] = folderIn (lines, kinds[i]);
    }
    return found->folders[(std::size_t) std::distance (kinds.data(), kind)];
}
}
