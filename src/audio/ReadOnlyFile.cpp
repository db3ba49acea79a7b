#include "audio/ReadOnlyFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantor::app
{
ReadOnlyFile::ReadOnlyFile (const char* path) : fd (::open (path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)) {}

ReadOnlyFile::~ReadOnlyFile()
{
    if (fd >= 0)
        ::close (fd);
}

bool ReadOnlyFile::regularFileSize (std::uint64_t& size) const
{
    struct stat status {};
    if (fd < 0 || ::fstat (fd, &status) != 0 || ! S_ISREG (status.st_mode))
        return false;
    size = (std::uint64_t) status.st_size;
    return true;
}

bool ReadOnlyFile::read (std::uint64_t at, unsigned char* out, std::size_t n) const
{
    std::size_t done = 0;
    while (done < n)
    {
        const auto got = readSome (at + done, out + done, n - done);
        if (got <= 0)
            return false;
        done += (std::size_t) got;
    }
    return true;
}

long ReadOnlyFile::readSome (std::uint64_t at, void* out, std::size_t n) const
{
    for (;;)
    {
        const auto got = ::pread (fd, out, n, (off_t) at);
        if (got < 0 && errno == EINTR)
            continue;
        return (long) got;
    }
}
}
