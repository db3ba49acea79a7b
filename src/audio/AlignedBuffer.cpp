#include "audio/AlignedBuffer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <unistd.h>

namespace vantor::app
{
AlignedBuffer::AlignedBuffer (AlignedBuffer&& other) noexcept
    : raw (std::exchange (other.raw, nullptr)),
      aligned (std::exchange (other.aligned, nullptr)),
      count (std::exchange (other.count, 0))
{
}

AlignedBuffer& AlignedBuffer::operator= (AlignedBuffer&& other) noexcept
{
    if (this != &other)
    {
        release();
        raw = std::exchange (other.raw, nullptr);
        aligned = std::exchange (other.aligned, nullptr);
        count = std::exchange (other.count, 0);
    }
    return *this;
}

bool AlignedBuffer::allocate (std::size_t n)
{
    release();
    if (n == 0)
        return true;
    if (n > (SIZE_MAX - alignment) / sizeof (float))
        return false;
    // calloc hands out large blocks as fresh zero pages, so a big FFT buffer costs
    // address space rather than a pass over memory until it is used (or touched).
    raw = std::calloc (n * sizeof (float) + alignment, 1);
    if (raw == nullptr)
        return false;
    const auto address = reinterpret_cast<std::uintptr_t> (raw);
    aligned = reinterpret_cast<float*> ((address + alignment - 1) & ~(std::uintptr_t) (alignment - 1));
    count = n;
    return true;
}

void AlignedBuffer::release() noexcept
{
    std::free (raw);
    raw = nullptr;
    aligned = nullptr;
    count = 0;
}

void AlignedBuffer::clear() noexcept
{
    if (count > 0)
        std::memset (aligned, 0, count * sizeof (float));
}

void AlignedBuffer::touchPages() noexcept
{
    if (count == 0)
        return;
    static const long pageBytes = ::sysconf (_SC_PAGESIZE);
    const auto stride = (std::size_t) (pageBytes > 0 ? pageBytes : 4096) / sizeof (float);
    // One float per page, read and written back through a volatile pointer so that
    // the compiler cannot drop the write: a write (not a read, which would map the
    // shared zero page) is what gives the page its own frame.
    volatile float* p = aligned;
    for (std::size_t i = 0; i < count; i += stride)
        p[i] = p[i];
    p[count - 1] = p[count - 1];
}
}
