/*
 * Keeps what it learned about the presets folder between listings, so that a file is read again
 * only when its status differs or it had changed too recently when last read. list carries
 * unchanged entries from the old map into a new one and sorts only when the presets found differ
 * from the previous listing. Callers share the sorted vector, which is not altered once made.
 * readNow bypasses the kept entries and reads the file as it is at that moment.
 */
#include "presets/UserPresetLibrary.h"

#include "presets/PresetFiles.h"
#include "presets/PresetStore.h"

#include <algorithm>
#include <filesystem>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantor::app
{
namespace
{
namespace fs = std::filesystem;
using presetfiles::ReadOutcome;

juce::String utf8 (const std::string& s)
{
    return juce::String::fromUTF8 (s.data(), (int) s.size());
}

std::chrono::system_clock::time_point timeOf (const timespec& t)
{
    using namespace std::chrono;
    return system_clock::time_point (duration_cast<system_clock::duration> (seconds (t.tv_sec) + nanoseconds (t.tv_nsec)));
}

bool sameTime (const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// An open folder and its descriptor, closed when it goes.
class OpenFolder
{
public:
    explicit OpenFolder (const fs::path& path)
    {
        const int fd = ::open (path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // fdopendir takes over the descriptor only when it succeeds, so after a failure it is
        // closed here; otherwise closedir closes it.
        if (fd >= 0 && (dir = ::fdopendir (fd)) == nullptr)
            ::close (fd);
    }
    ~OpenFolder()
    {
        if (dir != nullptr)
            ::closedir (dir);
    }
    OpenFolder (const OpenFolder&) = delete;
    OpenFolder& operator= (const OpenFolder&) = delete;

    // Needs an open folder. list calls it only after next has returned an entry, which shows that
    // dir is not null.
    int fd() const { return ::dirfd (dir); }
    // The next entry's name; null at the end, or when the folder cannot be read on.
    const char* next() const
    {
        if (dir == nullptr)
            return nullptr;
        const dirent* e = ::readdir (dir);
        return e != nullptr ? e->d_name : nullptr;
    }

private:
    DIR* dir = nullptr;
};
}

// The change time is compared as well because a program can set the modification time back to an
// old value.
bool UserPresetLibrary::Status::operator== (const Status& o) const
{
    return device == o.device && inode == o.inode && size == o.size && sameTime (modified, o.modified)
           && sameTime (changed, o.changed);
}

UserPresetLibrary::Status UserPresetLibrary::statusOf (const struct stat& st)
{
    return { st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim };
}

// An empty reader or clock is replaced by the default: presetInfo's name and the system clock.
UserPresetLibrary::UserPresetLibrary (NameReader nameReader, Clock clock)
    : nameOf (nameReader ? std::move (nameReader)
                         : [] (const juce::String& text, const juce::String& stem) { return presetInfo (text, stem).name; }),
      now (clock ? std::move (clock) : [] { return std::chrono::system_clock::now(); })
{
}

bool UserPresetLibrary::listed (const juce::File& folder) const
{
    // Before the first listing folderPath is empty and would match an empty folder path, hence the
    // flag.
    return anyListing && folder.getFullPathName() == folderPath;
}

std::shared_ptr<const std::vector<UserPresetLibrary::Preset>> UserPresetLibrary::list (const juce::File& folder)
{
    // Entries are keyed by bare file name, so those of another folder must go before they can
    // match a file of this one.
    if (! listed (folder))
        kept.clear();
    anyListing = true;
    folderPath = folder.getFullPathName();

    // A file whose newest timestamp is not older than this may have changed since it
    // was read without any timestamp showing it.
    const auto settledBefore = now() - settleTime;
    std::unordered_map<std::string, Kept> seen;
    seen.reserve (kept.size());
    std::vector<Preset> found;
    found.reserve (kept.size());
    if (folderPath.isNotEmpty())
    {
        const fs::path folderOnDisk (folderPath.toStdString());
        const OpenFolder dir (folderOnDisk);
        for (const char* entry; (entry = dir.next()) != nullptr;)
        {
            const std::string name (entry);
            struct stat st {};
            // AT_SYMLINK_NOFOLLOW reports a link as a link, so the S_ISREG test leaves it out.
            if (! presetfiles::listableName (name) || ::fstatat (dir.fd(), entry, &st, AT_SYMLINK_NOFOLLOW) != 0
                || ! S_ISREG (st.st_mode) || st.st_size > maxUserPresetBytes)
                continue;

            if (const auto it = kept.find (name); it != kept.end() && it->second.settled && it->second.status == statusOf (st))
            {
                // Copied before extract takes the entry out of kept, after which the iterator is
                // no longer valid.
                found.push_back (it->second.preset);
                seen.insert (kept.extract (it));
                continue;
            }

            std::string bytes;
            struct stat opened = st;
            if (presetfiles::read (dir.fd(), entry, bytes, opened) == ReadOutcome::skip)
                continue;
            const auto path = (folderOnDisk / name).string();
            const juce::File file (utf8 (path));
            // The last field, settled, holds when the later of the two timestamps is before
            // settledBefore. Otherwise the next listing reads the file again even if its status
            // matches.
            Kept k { statusOf (opened),
                     { nameOf (presetfiles::textOf (bytes), file.getFileNameWithoutExtension()), file, path },
                     std::max (timeOf (opened.st_mtim), timeOf (opened.st_ctim)) < settledBefore };
            found.push_back (k.preset);
            seen.insert_or_assign (name, std::move (k));
        }
    }
    // Entries for files no longer found are dropped with the old map.
    kept = std::move (seen);

    // The same presets in the same folder order sort the same: sorting is the costly
    // part of a listing that found no change.
    if (found != inFolderOrder)
    {
        auto presets = found;
        std::sort (presets.begin(), presets.end(), [] (const Preset& a, const Preset& b) {
            return a.name.compareNatural (b.name, false) < 0;
        });
        // A new vector is made because a menu may still hold the previous one.
        sorted = std::make_shared<const std::vector<Preset>> (std::move (presets));
        inFolderOrder = std::move (found);
    }
    return sorted;
}

std::optional<UserPresetLibrary::Reading> UserPresetLibrary::readNow (const Preset& preset) const
{
    std::string bytes;
    struct stat st {};
    if (presetfiles::read (AT_FDCWD, preset.path.c_str(), bytes, st) == ReadOutcome::skip)
        return std::nullopt;
    auto text = presetfiles::textOf (bytes);
    // Braces evaluate from left to right, so nameOf reads the text before it is moved from.
    return Reading { nameOf (text, preset.file.getFileNameWithoutExtension()), std::move (text) };
}
}
