#include "appkit/RegularFileRead.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace quorvane::appkit
{
namespace
{
using Outcome = FileBytes::Outcome;

// Reads to the end of the file, or to one byte past the bound to see it grew too large.
Outcome readAll (int fd, std::size_t sizeNow, std::size_t maxBytes, std::string& bytes)
{
    const auto limit = maxBytes + 1;
    bytes.resize (std::min (sizeNow + 1, limit));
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
            return Outcome::unreadable;
        if (n == 0)
            break;
        filled += std::size_t (n);
    }
    bytes.resize (filled);
    return filled > maxBytes ? Outcome::tooLarge : Outcome::ok;
}
}

FileBytes readRegularFile (int dirFd, const char* path, std::size_t maxBytes, Links links)
{
    FileBytes file;
    // O_NONBLOCK: a FIFO (or a device) in the file's place must not hold the open.
    const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (links == Links::refuse ? O_NOFOLLOW : 0);
    const int fd = ::openat (dirFd, path, flags);
    if (fd < 0)
    {
        file.outcome = errno == ENOENT || errno == ELOOP ? Outcome::missing : Outcome::unreadable;
        return file;
    }
    struct stat status {};
    if (::fstat (fd, &status) != 0)
        file.outcome = Outcome::unreadable;
    else
    {
        file.status = status;
        if (! S_ISREG (status.st_mode))
            file.outcome = Outcome::notRegular;
        else if (status.st_size < 0 || std::size_t (status.st_size) > maxBytes)
            file.outcome = Outcome::tooLarge;
        else
            file.outcome = readAll (fd, std::size_t (status.st_size), maxBytes, file.bytes);
    }
    if (file.outcome != Outcome::ok)
        file.bytes.clear();
    ::close (fd);
    return file;
}
}
