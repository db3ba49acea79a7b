#include "appkit/UserFolders.h"

#include "support/FinishesWithin.h"
#include "support/JuceFiles.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace quorvane::appkit;
using namespace testing_support;
namespace fs = std::filesystem;

namespace
{
using Type = juce::File::SpecialLocationType;

constexpr Type userTypes[] = { juce::File::userDocumentsDirectory, juce::File::userMusicDirectory,
                               juce::File::userMoviesDirectory,    juce::File::userPicturesDirectory,
                               juce::File::userDesktopDirectory,   juce::File::userApplicationDataDirectory };

// A stand-in home with folders for a folder file to name, and that file's place.
struct Home
{
    TempHome tmp;
    fs::path folderFile = tmp.home() / ".config/user-dirs.dirs";

    Home()
    {
        for (const auto* name : { "Papers", "Tunes", "Cfg", "Dokumente Ü" })
            fs::create_directories (tmp.home() / name);
        fs::create_directories (tmp.root() / "Elsewhere");
        fs::create_directories (folderFile.parent_path());
        writeFile (tmp.home() / "notes.txt", "not a folder");
    }

    // The folder file read, bounded in time: a read that waits on the file fails the run.
    juce::File named (Type type) const
    {
        return finishesWithin (std::chrono::seconds (5), "reading the folder file",
                               [&] { return userFolderNamedIn (fileAt (folderFile), type); });
    }

    // Where a folder is, below the temporary root.
    std::string relative (const juce::File& folder) const
    {
        return pathOf (folder).lexically_relative (tmp.root()).string();
    }
};

// The text as UTF-16, little-endian, with its byte-order mark (ASCII text only).
std::string utf16 (const std::string& ascii)
{
    std::string out = "\xFF\xFE";
    for (const char c : ascii)
        out += { c, '\0' };
    return out;
}
}

// The framework's own answer is the reference: for every file a person or the desktop
// writes, every user folder must be the one it gives.
TEST (UserFolders, OrdinaryFilesNameTheFoldersTheFrameworkFinds)
{
    const std::string desktopWritten = "# This file is written by xdg-user-dirs-update\n"
                                       "# Format is XDG_xxx_DIR=\"$HOME/yyy\", where yyy is a shell-escaped\n"
                                       "#\n"
                                       "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                       "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n"
                                       "XDG_MUSIC_DIR=\"$HOME/Tunes\"\n"
                                       "XDG_VIDEOS_DIR=\"$HOME/\"\n";
    const struct
    {
        const char* name;
        std::string text; // "ROOT" stands for the temporary root
        Type type;
        const char* expected; // below the temporary root
    } cases[] = {
        { "as the desktop writes it", desktopWritten, juce::File::userDocumentsDirectory, "home/Papers" },
        { "as the desktop writes it, music", desktopWritten, juce::File::userMusicDirectory, "home/Tunes" },
        { "an absolute path, unquoted, blanks around", "  XDG_DOCUMENTS_DIR = ROOT/Elsewhere  \n",
          juce::File::userDocumentsDirectory, "Elsewhere" },
        { "single quotes, CRLF line breaks", "XDG_MUSIC_DIR='$HOME/Tunes'\r\nXDG_DOCUMENTS_DIR='$HOME/Papers'\r\n",
          juce::File::userDocumentsDirectory, "home/Papers" },
        { "no line break at the end", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"", juce::File::userDocumentsDirectory,
          "home/Papers" },
        { "commented out", "# XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n", juce::File::userDocumentsDirectory,
          "home/Documents" },
        { "no such key", "XDG_MUSIC_DIR=\"$HOME/Tunes\"\n", juce::File::userDocumentsDirectory, "home/Documents" },
        { "a missing folder", "XDG_DOCUMENTS_DIR=\"$HOME/Gone\"\n", juce::File::userDocumentsDirectory,
          "home/Documents" },
        { "a file, then a folder", "XDG_DOCUMENTS_DIR=\"$HOME/notes.txt\"\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n",
          juce::File::userDocumentsDirectory, "home/Papers" },
        { "UTF-8 with a byte-order mark", "\xEF\xBB\xBFXDG_DOCUMENTS_DIR=\"$HOME/Dokumente \xC3\x9C\"\n",
          juce::File::userDocumentsDirectory, "home/Dokumente \xC3\x9C" },
        { "UTF-16", utf16 ("XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n"), juce::File::userDocumentsDirectory,
          "home/Papers" },
        { "the configuration folder", "XDG_CONFIG_HOME=\"$HOME/Cfg\"\n", juce::File::userApplicationDataDirectory,
          "home/Cfg" },
        { "empty", "", juce::File::userDocumentsDirectory, "home/Documents" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Home h;
        auto text = c.text;
        if (const auto at = text.find ("ROOT"); at != std::string::npos)
            text.replace (at, 4, h.tmp.root().string());
        writeFile (h.folderFile, text);
        EXPECT_EQ (h.relative (h.named (c.type)), c.expected);
        for (const auto type : userTypes)
            EXPECT_EQ (h.named (type), juce::File::getSpecialLocation (type)) << "type " << int (type);
    }
}

TEST (UserFolders, ALinkToAnOrdinaryFileIsFollowed)
{
    Home h;
    writeFile (h.tmp.root() / "dotfiles/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    fs::create_symlink (h.tmp.root() / "dotfiles/user-dirs.dirs", h.folderFile);
    EXPECT_EQ (h.relative (h.named (juce::File::userDocumentsDirectory)), "home/Papers");
    EXPECT_EQ (h.named (juce::File::userDocumentsDirectory),
               juce::File::getSpecialLocation (juce::File::userDocumentsDirectory));
}

// Anything but a small regular file gives the fallback folders, at once: the framework
// waits for ever on a FIFO, reads /dev/zero until memory runs out, and reads any size.
TEST (UserFolders, SpecialOrHugeFilesGiveTheFallbackFolders)
{
    // A file of that many bytes that names folders, padded with a comment.
    const auto padded = [] (std::size_t bytes) {
        const std::string names = "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\nXDG_MUSIC_DIR=\"$HOME/Tunes\"\n#";
        return names + std::string (bytes - names.size(), '-');
    };
    const struct
    {
        const char* name;
        std::function<void (const fs::path&)> make;
    } cases[] = {
        { "a FIFO", [] (const fs::path& p) { ASSERT_EQ (::mkfifo (p.c_str(), 0600), 0); } },
        { "a link to /dev/zero", [] (const fs::path& p) { fs::create_symlink ("/dev/zero", p); } },
        { "a folder", [] (const fs::path& p) { fs::create_directories (p); } },
        { "one byte too large", [&] (const fs::path& p) { writeFile (p, padded (maxFolderFileBytes + 1)); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Home h;
        c.make (h.folderFile);
        EXPECT_EQ (h.relative (h.named (juce::File::userDocumentsDirectory)), "home/Documents");
        EXPECT_EQ (h.relative (h.named (juce::File::userMusicDirectory)), "home/Music");
        EXPECT_EQ (h.relative (h.named (juce::File::userApplicationDataDirectory)), "home/.config");
    }

    // At the bound exactly, the file is read.
    Home h;
    writeFile (h.folderFile, padded (maxFolderFileBytes));
    EXPECT_EQ (h.relative (h.named (juce::File::userDocumentsDirectory)), "home/Papers");
}

TEST (UserFolders, AnUnreadableFileGivesTheFallbackFolders)
{
    Home h;
    writeFile (h.folderFile, "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    ::chmod (h.folderFile.c_str(), 0);
    const auto report = h.tmp.root() / "report";
    ASSERT_TRUE (runUnprivileged (h.tmp.root(), [&] {
        writeFile (report, pathOf (h.named (juce::File::userDocumentsDirectory)).string());
    }));
    EXPECT_EQ (fs::path (readFile (report)), h.tmp.home() / "Documents");
}

// Read at the first call for a home folder; later changes to the file are not seen,
// not even a FIFO put in its place.
TEST (UserFolders, TheFileIsReadOncePerHomeFolder)
{
    Home h;
    writeFile (h.folderFile, "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\nXDG_CONFIG_HOME=\"$HOME/Cfg\"\n");
    const auto folder = [] (Type type) {
        return finishesWithin (std::chrono::seconds (5), "userFolder", [type] { return userFolder (type); });
    };
    EXPECT_EQ (h.relative (folder (juce::File::userDocumentsDirectory)), "home/Papers");

    fs::remove (h.folderFile);
    ASSERT_EQ (::mkfifo (h.folderFile.c_str(), 0600), 0);
    EXPECT_EQ (h.relative (folder (juce::File::userDocumentsDirectory)), "home/Papers");
    EXPECT_EQ (h.relative (folder (juce::File::userApplicationDataDirectory)), "home/Cfg");

    {
        Home other;
        writeFile (other.folderFile, "XDG_DOCUMENTS_DIR=\"$HOME/Tunes\"\n");
        EXPECT_EQ (other.relative (folder (juce::File::userDocumentsDirectory)), "home/Tunes");
    }
}
