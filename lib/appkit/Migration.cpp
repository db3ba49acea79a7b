#include "appkit/Migration.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane::appkit::migration
{
namespace
{
// Paths are handled as the bytes the file system stores: a name that is not valid
// UTF-8 must still be copied, and a name such as "~" or ".." read from a folder must
// never be taken for anything but itself.
using Path = std::string;

std::function<void (const juce::File&, const juce::File&)>& beforeMoveHook()
{
    static std::function<void (const juce::File&, const juce::File&)> hook;
    return hook;
}

Path pathOf (const juce::File& f)
{
    return f.getFullPathName().toStdString();
}

juce::File fileOf (const Path& p)
{
    return juce::File (juce::String::fromUTF8 (p.data(), (int) p.size()));
}

Path join (const Path& folder, const std::string& name)
{
    return folder == "/" ? folder + name : folder + "/" + name;
}

Path parentOf (const Path& p)
{
    const auto slash = p.find_last_of ('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? Path ("/") : p.substr (0, slash);
}

std::string nameOf (const Path& p)
{
    const auto slash = p.find_last_of ('/');
    return slash == std::string::npos ? p : p.substr (slash + 1);
}

// Absent: neither exists nor is a symbolic link. Anything we cannot tell (no search
// permission, for instance) counts as present, so it is never written over.
bool absent (const Path& p)
{
    struct stat st;
    if (::lstat (p.c_str(), &st) == 0)
        return false;
    return errno == ENOENT || errno == ENOTDIR;
}

bool present (const Path& p)
{
    return ! absent (p);
}

std::optional<struct stat> lstatOf (const Path& p)
{
    struct stat st;
    if (::lstat (p.c_str(), &st) != 0)
        return std::nullopt;
    return st;
}

bool isPlainDirectory (const Path& p)
{
    const auto st = lstatOf (p);
    return st && S_ISDIR (st->st_mode);
}

bool isRegularFile (const Path& p)
{
    const auto st = lstatOf (p);
    return st && S_ISREG (st->st_mode);
}

bool isDirectoryFollowingLinks (const Path& p)
{
    struct stat st;
    return ::stat (p.c_str(), &st) == 0 && S_ISDIR (st.st_mode);
}

// The names in a folder, hidden ones included, in the order the file system lists
// them; nothing when it cannot be read. With followLink false, a symbolic link in
// place of the folder is refused.
std::optional<std::vector<std::string>> listNames (const Path& folder, bool followLink)
{
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
    const int fd = ::open (folder.c_str(), flags);
    if (fd < 0)
        return std::nullopt;
    DIR* dir = ::fdopendir (fd);
    if (dir == nullptr)
    {
        ::close (fd);
        return std::nullopt;
    }
    std::vector<std::string> names;
    errno = 0;
    while (const auto* entry = ::readdir (dir))
    {
        const std::string name (entry->d_name);
        if (name != "." && name != "..")
            names.push_back (name);
        errno = 0;
    }
    const bool failed = errno != 0;
    ::closedir (dir);
    if (failed)
        return std::nullopt;
    return names;
}

// Creates the folder and its missing ancestors; an existing folder is fine.
bool makeFolders (const Path& p)
{
    if (isDirectoryFollowingLinks (p))
        return true;
    const auto parent = parentOf (p);
    if (parent.empty() || parent == p)
        return false;
    if (! makeFolders (parent))
        return false;
    if (::mkdir (p.c_str(), 0777) == 0)
        return true;
    return errno == EEXIST && isDirectoryFollowingLinks (p);
}

// The folders from `start` upwards that do not exist yet, nearest first, so that a
// failed attempt can remove what it created.
std::vector<Path> missingAncestors (Path start)
{
    std::vector<Path> missing;
    while (! start.empty() && start != "/" && absent (start))
    {
        missing.push_back (start);
        start = parentOf (start);
    }
    return missing;
}

void removeEmptyFolders (const std::vector<Path>& nearestFirst)
{
    for (const auto& p : nearestFirst)
        ::rmdir (p.c_str()); // a folder something else has filled meanwhile stays
}

// The real path of p, also when its last components do not exist yet: the deepest
// existing ancestor is resolved and the rest appended.
Path resolved (const Path& p)
{
    std::vector<std::string> tail;
    Path head = p;
    while (! head.empty())
    {
        if (char* real = ::realpath (head.c_str(), nullptr))
        {
            Path out (real);
            ::free (real);
            for (auto it = tail.rbegin(); it != tail.rend(); ++it)
                out = join (out, *it);
            return out;
        }
        if (head == "/")
            break;
        tail.push_back (nameOf (head));
        head = parentOf (head);
    }
    return p;
}

bool insideOrSame (const Path& inner, const Path& outer)
{
    if (inner == outer || outer == "/")
        return true;
    return inner.size() > outer.size() && inner.compare (0, outer.size(), outer) == 0
           && inner[outer.size()] == '/';
}

bool isTempName (const std::string& name)
{
    static const std::string prefix (tempPrefix);
    if (name.size() != prefix.size() + 8 || name.compare (0, prefix.size(), prefix) != 0)
        return false;
    for (size_t i = prefix.size(); i < name.size(); ++i)
    {
        const char c = name[i];
        if (! ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

Path uniqueSiblingPath (const Path& p)
{
    if (absent (p))
        return p;
    const auto parent = parentOf (p);
    const auto name = nameOf (p);
    const auto dot = name.find_last_of ('.');
    const auto stem = dot == std::string::npos ? name : name.substr (0, dot);
    const auto extension = dot == std::string::npos ? std::string() : name.substr (dot);
    // Bounded so that a folder we may not search cannot keep us here; the caller's
    // exclusive create then fails on the name returned.
    Path candidate = p;
    for (long n = 2; n < 100000; ++n)
    {
        candidate = join (parent, stem + " (" + std::to_string (n) + ")" + extension);
        if (absent (candidate))
            break;
    }
    return candidate;
}

Path tempSiblingPath (const Path& p)
{
    const auto parent = parentOf (p);
    Path candidate;
    for (int attempt = 0; attempt < 64; ++attempt)
    {
        candidate = join (parent, tempPrefix + juce::Uuid().toString().substring (0, 8).toStdString());
        if (absent (candidate))
            break;
    }
    return candidate;
}

void deleteRecursivePath (const Path& p)
{
    const auto st = lstatOf (p);
    if (! st)
        return;
    if (S_ISDIR (st->st_mode))
    {
        if (const auto names = listNames (p, false))
            for (const auto& name : *names)
                deleteRecursivePath (join (p, name));
        ::rmdir (p.c_str());
        return;
    }
    ::unlink (p.c_str());
}

bool writeAll (int fd, const char* data, size_t size)
{
    while (size > 0)
    {
        const auto written = ::write (fd, data, size);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= (size_t) written;
    }
    return true;
}

struct FileHandle
{
    int fd = -1;
    ~FileHandle()
    {
        if (fd >= 0)
            ::close (fd);
    }
};

// `created` tells the caller whether the target was made here (and must be removed
// after a failure), as opposed to something that already stood under that name.
bool copyNoOverwritePath (const Path& source, const Path& target, bool& created)
{
    created = false;
    if (present (target))
        return false;

    // O_NONBLOCK: opening a FIFO that took the file's place must not wait for a writer.
    FileHandle in { ::open (source.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC) };
    if (in.fd < 0)
        return false;
    struct stat st;
    if (::fstat (in.fd, &st) != 0 || ! S_ISREG (st.st_mode) || st.st_size > maxCarriedFileBytes)
        return false;

    // O_EXCL with O_NOFOLLOW: never opens an existing file, nor a link planted in its place.
    FileHandle out { ::open (target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666) };
    if (out.fd < 0)
        return false;
    created = true;

    std::vector<char> buffer (16384);
    std::int64_t copied = 0;
    for (;;)
    {
        const auto got = ::read (in.fd, buffer.data(), buffer.size());
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0)
            break;
        if (! writeAll (out.fd, buffer.data(), (size_t) got))
            return false;
        copied += got;
    }
    const int fd = out.fd;
    out.fd = -1;
    const bool closed = ::close (fd) == 0;
    return closed && copied == (std::int64_t) st.st_size;
}

bool moveWithoutExclusiveRenamePath (const Path& from, const Path& to)
{
    const auto st = lstatOf (from);
    if (! st)
        return false;
    if (S_ISDIR (st->st_mode))
    {
        // Claim the name first: mkdir is exclusive, and rename may then replace only
        // this empty placeholder. When something fills it meanwhile, the rename fails
        // and the placeholder, no longer empty, stays with its new contents.
        if (::mkdir (to.c_str(), 0700) != 0)
            return false;
        if (::rename (from.c_str(), to.c_str()) == 0)
            return true;
        ::rmdir (to.c_str());
        return false;
    }
    // A hard link fails on an existing name, so a file that appeared meanwhile is never
    // replaced; a file system without hard links leaves the file where it is.
    if (::link (from.c_str(), to.c_str()) != 0)
        return false;
    ::unlink (from.c_str());
    return true;
}

bool moveExclusivePath (const Path& from, const Path& to)
{
    if (::renameat2 (AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)
        return moveWithoutExclusiveRenamePath (from, to);
    return false; // EEXIST included: an existing target is never replaced
}

void beforeMove (const Path& from, const Path& to)
{
    if (auto& hook = beforeMoveHook())
        hook (fileOf (from), fileOf (to));
}

bool mergeFolderPath (const Path& source, const Path& target, int depth, bool followSource)
{
    if (depth > maxMergeDepth)
        return false;
    // Only the top folder may be reached through a link; below it, a folder that turns
    // into a link after it was listed is refused.
    const auto names = listNames (source, followSource);
    if (! names)
        return false;
    if (followSource ? ! makeFolders (target)
                     : (::mkdir (target.c_str(), 0777) != 0 && ! (errno == EEXIST && isPlainDirectory (target))))
        return false;

    for (const auto& name : *names)
    {
        if (name == markerName)
            continue;
        const auto entry = join (source, name);
        auto dest = join (target, name);
        const auto st = lstatOf (entry);
        if (! st)
        {
            if (errno == ENOENT)
                continue; // gone since it was listed: nothing to carry
            return false;
        }
        if (S_ISDIR (st->st_mode))
        {
            if (present (dest) && ! isPlainDirectory (dest))
                dest = uniqueSiblingPath (dest);
            if (! mergeFolderPath (entry, dest, depth + 1, false))
                return false;
        }
        else if (S_ISREG (st->st_mode))
        {
            if (st->st_size > maxCarriedFileBytes)
                continue; // left where it is, like the entries below
            bool created = false;
            if (! copyNoOverwritePath (entry, uniqueSiblingPath (dest), created))
                return false;
        }
        // Symbolic links, FIFOs, devices and sockets stay where they are: carrying a
        // link would point it somewhere new, and reading a FIFO could hang start-up.
    }
    return true;
}

void carryFilePath (const Path& target, const Path& source)
{
    const auto parent = parentOf (target);
    const auto missing = missingAncestors (parent);
    bool made = false;
    Path temp;
    if (makeFolders (parent))
    {
        temp = tempSiblingPath (target);
        if (copyNoOverwritePath (source, temp, made))
        {
            beforeMove (temp, target);
            if (moveExclusivePath (temp, target))
                return;
        }
    }
    if (made)
        deleteRecursivePath (temp);
    removeEmptyFolders (missing);
}

void carrySettings (const Places& current, const std::vector<Places>& sources)
{
    if (current.settingsFile == juce::File())
        return;
    const auto target = pathOf (current.settingsFile);
    if (! absent (target))
        return;
    for (const auto& source : sources)
    {
        if (source.settingsFile == juce::File())
            continue;
        const auto from = pathOf (source.settingsFile);
        if (isRegularFile (from))
        {
            carryFilePath (target, from); // only this one is tried, whatever the outcome
            return;
        }
    }
}

void carryPresets (const Places& current, const std::vector<Places>& sources)
{
    if (current.presetsFolder == juce::File())
        return;
    const auto target = pathOf (current.presetsFolder);
    const auto realTarget = resolved (target);

    std::vector<Path> carriers;
    for (const auto& source : sources)
    {
        if (source.presetsFolder == juce::File())
            continue;
        const auto from = pathOf (source.presetsFolder);
        if (! isDirectoryFollowingLinks (from))
            continue;
        // An unreadable folder stays a carrier: its merge fails and nothing is carried,
        // rather than the next name's presets being carried in its place.
        if (const auto names = listNames (from, true))
        {
            bool visible = false;
            for (const auto& name : *names)
                visible = visible || name[0] != '.';
            if (! visible)
                continue;
        }
        // Compared as real paths: a link to an ancestor must not copy a folder into itself.
        const auto realFrom = resolved (from);
        if (insideOrSame (realFrom, realTarget) || insideOrSame (realTarget, realFrom))
            continue;
        carriers.push_back (from);
    }
    if (carriers.empty())
        return;

    if (present (target))
    {
        if (present (join (target, markerName)))
            return;
        const auto names = listNames (target, false);
        if (! (isPlainDirectory (target) && names && names->empty() && ::rmdir (target.c_str()) == 0))
            return;
    }

    const auto parent = parentOf (target);
    const auto missing = missingAncestors (parent);
    Path temp;
    bool made = false;
    if (makeFolders (parent))
    {
        temp = tempSiblingPath (target);
        made = ::mkdir (temp.c_str(), 0777) == 0;
        bool merged = made;
        for (const auto& from : carriers)
            merged = merged && mergeFolderPath (from, temp, 0, true);
        if (merged)
        {
            const auto marker = join (temp, markerName);
            const int fd = ::open (marker.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            const bool marked = fd >= 0 ? ::close (fd) == 0 : errno == EEXIST && isRegularFile (marker);
            if (marked)
            {
                beforeMove (temp, target);
                if (moveExclusivePath (temp, target))
                    return;
            }
        }
    }
    if (made)
        deleteRecursivePath (temp);
    removeEmptyFolders (missing);
}
}

void carry (const ProductIdentity& identity, const PlacesOf& places)
{
    const auto nameText = [] (std::string_view s) { return juce::String::fromUTF8 (s.data(), (int) s.size()); };

    std::vector<Places> sources;
    for (const auto former : identity.formerNames)
        if (! former.empty() && former != identity.product)
            sources.push_back (places (nameText (former)));
    const auto current = places (nameText (identity.product));

    if (current.settingsFile != juce::File())
        sweepStaleTemps (current.settingsFile.getParentDirectory());
    if (current.presetsFolder != juce::File())
        sweepStaleTemps (current.presetsFolder.getParentDirectory());

    // The two parts succeed or fail independently.
    carrySettings (current, sources);
    carryPresets (current, sources);
}

void sweepStaleTemps (const juce::File& folder)
{
    const auto path = pathOf (folder);
    if (! isDirectoryFollowingLinks (path))
        return;
    const auto names = listNames (path, true);
    if (! names)
        return;
    const auto now = std::time (nullptr);
    for (const auto& name : *names)
    {
        if (! isTempName (name))
            continue;
        const auto entry = join (path, name);
        const auto st = lstatOf (entry);
        if (st && ! S_ISLNK (st->st_mode) && now - st->st_mtime > 86400)
            deleteRecursivePath (entry);
    }
}

bool hasVisibleChild (const juce::File& folder)
{
    if (const auto names = listNames (pathOf (folder), true))
        for (const auto& name : *names)
            if (name[0] != '.')
                return true;
    return false;
}

juce::File tempSibling (const juce::File& file)
{
    return fileOf (tempSiblingPath (pathOf (file)));
}

juce::File uniqueSibling (const juce::File& file)
{
    return fileOf (uniqueSiblingPath (pathOf (file)));
}

bool moveExclusive (const juce::File& from, const juce::File& to)
{
    return moveExclusivePath (pathOf (from), pathOf (to));
}

bool copyNoOverwrite (const juce::File& source, const juce::File& target)
{
    bool created = false;
    return copyNoOverwritePath (pathOf (source), pathOf (target), created);
}

void deleteRecursive (const juce::File& file)
{
    deleteRecursivePath (pathOf (file));
}

bool mergeFolder (const juce::File& source, const juce::File& target, int depth)
{
    return mergeFolderPath (pathOf (source), pathOf (target), depth, true);
}

void carryFile (const juce::File& target, const juce::File& source)
{
    carryFilePath (pathOf (target), pathOf (source));
}

namespace detail
{
bool moveWithoutExclusiveRename (const juce::File& from, const juce::File& to)
{
    return moveWithoutExclusiveRenamePath (pathOf (from), pathOf (to));
}

void setBeforeMove (std::function<void (const juce::File& from, const juce::File& to)> hook)
{
    beforeMoveHook() = std::move (hook);
}
}
}
