#pragma once

#include <cstddef>
#include <cstdint>

namespace vantor::app
{
// A file opened for reading at given offsets (pread), so that several readers can
// share it without a shared position. Opened without blocking, so that a special file
// put in place since it was checked cannot hold the open.
class ReadOnlyFile
{
public:
    explicit ReadOnlyFile (const char* path);
    ~ReadOnlyFile();
    ReadOnlyFile (const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator= (const ReadOnlyFile&) = delete;

    bool isOpen() const { return fd >= 0; }
    // The size of a regular file; false for any other kind.
    bool regularFileSize (std::uint64_t& size) const;

    // All n bytes, or false.
    bool read (std::uint64_t at, unsigned char* out, std::size_t n) const;
    // Up to n bytes; fewer at the end of the file, -1 on an error.
    long readSome (std::uint64_t at, void* out, std::size_t n) const;

private:
    const int fd;
};
}
