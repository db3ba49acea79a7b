#pragma once

#include <cstddef>

namespace vantor::app
{
// A zeroed float buffer whose first element sits on a 64-byte boundary, the
// alignment the FFT library's vector code and the convolver's kernels expect.
// Allocated only on the message thread (prepare, setup); never resized while the
// audio thread may read it.
class AlignedBuffer
{
public:
    AlignedBuffer() = default;
    explicit AlignedBuffer (std::size_t count) { allocate (count); }
    ~AlignedBuffer() { release(); }

    AlignedBuffer (AlignedBuffer&& other) noexcept;
    AlignedBuffer& operator= (AlignedBuffer&& other) noexcept;
    AlignedBuffer (const AlignedBuffer&) = delete;
    AlignedBuffer& operator= (const AlignedBuffer&) = delete;

    // Replaces the contents with `count` zeros; false (and empty) when memory is short.
    bool allocate (std::size_t count);
    void release() noexcept;
    void clear() noexcept;
    // Writes every page of the buffer (keeping its contents), so that the kernel maps
    // the memory now: the thread that first uses it then takes no page fault.
    void touchPages() noexcept;

    float* data() noexcept { return aligned; }
    const float* data() const noexcept { return aligned; }
    std::size_t size() const noexcept { return count; }
    float& operator[] (std::size_t i) noexcept { return aligned[i]; }
    const float& operator[] (std::size_t i) const noexcept { return aligned[i]; }

    static constexpr std::size_t alignment = 64;

private:
    void* raw = nullptr;
    float* aligned = nullptr;
    std::size_t count = 0;
};
}
