#include "audio/AnalysisTap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace vantor::app
{
AnalysisTap::AnalysisTap()
{
    void* memory = std::aligned_alloc (64, (sizeof (Buffer) + 63) / 64 * 64);
    if (memory == nullptr)
        throw std::bad_alloc();
    std::memset (memory, 0, sizeof (Buffer));
    auto* b = new (memory) Buffer;
    std::memset (b->ring, 0, sizeof (b->ring));
    std::memset (b->snapshot, 0, sizeof (b->snapshot));
    b->written = 0;
    b->lastPublished = 0;
    b->publishedOrder = -1;
    b->ready.store (false, std::memory_order_relaxed);
    b->count = 0;
    b->order = 0;
    b->fresh = 0;
    buffer.reset (b);
}

void AnalysisTap::AlignedFree::operator() (Buffer* b) const
{
    if (b == nullptr)
        return;
    b->~Buffer();
    std::free (b);
}

int AnalysisTap::intervalFor (double rate)
{
    if (! std::isfinite (rate) || rate <= 0.0)
        return 256;
    return (int) std::max (256.0, std::min ((double) std::lround (rate / 30.0), 1.0e9));
}

void AnalysisTap::reset (double rate)
{
    sampleRate.exchange (rate);
    publishInterval = intervalFor (rate);
    buffer->written = 0;
    buffer->lastPublished = 0;
    buffer->publishedOrder = -1;
}

void AnalysisTap::write (const float* samples, int n)
{
    if (samples == nullptr || n <= 0 || ! enabled.load (std::memory_order_relaxed))
        return;

    auto& b = *buffer;
    constexpr std::uint64_t mask = size - 1;

    // Only the newest `size` samples of a long block can survive in the ring.
    const int skip = std::max (0, n - size);
    const auto at = (std::size_t) ((b.written + (std::uint64_t) skip) & mask);
    const auto count = (std::size_t) (n - skip);
    const auto head = std::min (count, (std::size_t) size - at);
    std::memcpy (b.ring + at, samples + skip, sizeof (float) * head);
    std::memcpy (b.ring, samples + skip + head, sizeof (float) * (count - head));
    b.written += (std::uint64_t) n;

    if (b.written < (std::uint64_t) size)
        return;
    const bool first = b.publishedOrder != sizeOrder;
    if (! first && b.written - b.lastPublished < (std::uint64_t) std::max (1, publishInterval))
        return;
    if (b.ready.load (std::memory_order_acquire))
        return;

    const auto start = (std::size_t) (b.written & mask);
    std::memcpy (b.snapshot, b.ring + start, sizeof (float) * (size - start));
    std::memcpy (b.snapshot + (size - start), b.ring, sizeof (float) * start);
    b.count = size;
    b.order = sizeOrder;
    b.fresh = (int) std::min<std::uint64_t> (b.written - b.lastPublished, size);
    b.lastPublished = b.written;
    b.publishedOrder = sizeOrder;
    b.ready.store (true, std::memory_order_release);
}

bool AnalysisTap::read (float* destination, int* order, int* fresh)
{
    auto& b = *buffer;
    if (! b.ready.load (std::memory_order_acquire))
        return false;
    if (destination != nullptr)
        std::memcpy (destination, b.snapshot, sizeof (float) * (size_t) std::clamp (b.count, 0, size));
    if (order != nullptr)
        *order = b.order;
    if (fresh != nullptr)
        *fresh = b.fresh;
    b.ready.store (false, std::memory_order_release);
    return true;
}
}
