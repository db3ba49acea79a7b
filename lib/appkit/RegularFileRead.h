#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include <sys/stat.h>

// Reading a small file whole where anything may stand in its place: a FIFO, a device,
// a link to /dev/zero, a file that grows while it is read. The file is opened without
// waiting, judged by the status of what was opened (never by an earlier look at the
// path), and read no further than a bound.
namespace quorvane::appkit
{
struct FileBytes
{
    enum class Outcome
    {
        ok,         // bytes hold the whole file
        missing,    // nothing by that name, or a link where links are not followed
        notRegular, // a FIFO, a device, a folder, a socket
        tooLarge,   // larger than the bound when opened, or grown past it while read
        unreadable  // refused (permissions) or a read error
    };

    Outcome outcome = Outcome::unreadable;
    std::string bytes;                  // empty unless ok
    std::optional<struct stat> status;  // the opened file's status, once it was taken
};

enum class Links
{
    follow,
    refuse
};

// Reads `path` relative to the folder `dirFd` (AT_FDCWD for a whole path): a regular
// file of at most maxBytes.
FileBytes readRegularFile (int dirFd, const char* path, std::size_t maxBytes, Links links);
}
