#include "audio/SampleStream.h"

#include <algorithm>
#include <cstring>

namespace vantor::app
{
SampleStream::SampleStream (std::shared_ptr<const ReadOnlyFile> f, const SampleLayout& layout)
    : file (std::move (f)), head (layout.head), total (layout.head.size())
{
    for (const auto& range : layout.ranges)
    {
        if (range.length == 0)
            continue;
        pieces.push_back ({ total, range.offset, range.length });
        total += range.length;
    }
}

bool SampleStream::setPosition (juce::int64 newPosition)
{
    position = std::min ((std::uint64_t) std::max<juce::int64> (newPosition, 0), total);
    return true;
}

void SampleStream::skipNextBytes (juce::int64 count)
{
    if (count > 0)
        setPosition ((juce::int64) std::min (position + (std::uint64_t) count, total));
}

// Reads go forward, so the piece of the last read is looked at first.
const SampleStream::Piece& SampleStream::pieceAt (std::uint64_t at)
{
    const auto& last = pieces[current];
    if (at >= last.start && at - last.start < last.length)
        return last;
    const auto after = std::upper_bound (pieces.begin(), pieces.end(), at,
                                         [] (std::uint64_t a, const Piece& p) { return a < p.start; });
    current = (std::size_t) (after - pieces.begin()) - 1;
    return pieces[current];
}

int SampleStream::read (void* destination, int bytes)
{
    auto* out = static_cast<char*> (destination);
    std::uint64_t wanted = (std::uint64_t) std::max (bytes, 0);
    int done = 0;
    while (wanted > 0 && position < total)
    {
        std::uint64_t n = 0;
        if (position < head.size())
        {
            n = std::min (wanted, head.size() - position);
            std::memcpy (out + done, head.data() + position, (std::size_t) n);
        }
        else
        {
            const auto& piece = pieceAt (position);
            const auto into = position - piece.start;
            const auto got = file->readSome (piece.offset + into, out + done, (std::size_t) std::min (wanted, piece.length - into));
            if (got <= 0)
                break; // the file has changed since it was checked
            n = (std::uint64_t) got;
        }
        position += n;
        wanted -= n;
        done += (int) n;
    }
    return done;
}
}
