#include "presets/PresetFiles.h"

#include "presets/PresetStore.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace vantor::app::presetfiles
{
bool listableName (const std::string& fileName)
{
    return ! fileName.empty() && fileName.front() != '.' && fileName.ends_with (".toml");
}

ReadOutcome read (int dirFd, const char* name, std::string& bytes, struct stat& status)
{
    bytes.clear();
    const int fd = ::openat (dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ELOOP || errno == ENOENT ? ReadOutcome::skip : ReadOutcome::unreadable;
    ReadOutcome outcome = ReadOutcome::ok;
    if (::fstat (fd, &status) != 0)
        outcome = ReadOutcome::unreadable;
    else if (! S_ISREG (status.st_mode) || status.st_size > maxUserPresetBytes)
        outcome = ReadOutcome::skip;
    else
    {
        // Room for the size the file has now and one byte more, to see it grow; it may
        // grow up to one byte over the limit.
        const auto limit = std::size_t (maxUserPresetBytes) + 1;
        bytes.resize (std::min (std::size_t (status.st_size) + 1, limit));
        std::size_t filled = 0;
        while (true)
        {
            if (filled == bytes.size())
            {
                if (filled == limit)
                    break;
                bytes.resize (std::min (2 * filled, limit));
            }
            const auto n = ::read (fd, bytes.data() + filled, bytes.size() - filled);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
            {
                outcome = ReadOutcome::unreadable;
                break;
            }
            if (n == 0)
                break;
            filled += std::size_t (n);
        }
        if (filled > std::size_t (maxUserPresetBytes))
            outcome = ReadOutcome::skip; // grew since it was listed
        bytes.resize (outcome == ReadOutcome::ok ? filled : 0);
    }
    ::close (fd);
    return outcome;
}

juce::String textOf (const std::string& bytes)
{
    return juce::String::createStringFromData (bytes.data(), (int) bytes.size());
}
}
