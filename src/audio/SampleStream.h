#pragma once

#include "audio/ReadOnlyFile.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vantor::app
{
// The bytes a format reader is shown in place of a sample file: a head made by the file
// check, then ranges of the file in order. The check leaves out the metadata the readers
// would parse and the engine never uses, so what a reader spends on opening a file does
// not depend on what the file's metadata claims.
struct SampleLayout
{
    struct Range
    {
        std::uint64_t offset = 0;
        std::uint64_t length = 0;
    };

    std::string head;
    std::vector<Range> ranges;
};

// An input stream over a SampleLayout. The audio thread reads samples through it: a read
// allocates nothing and takes no lock, one pread per range it touches.
class SampleStream : public juce::InputStream
{
public:
    SampleStream (std::shared_ptr<const ReadOnlyFile> file, const SampleLayout& layout);

    juce::int64 getTotalLength() override { return (juce::int64) total; }
    bool isExhausted() override { return position >= total; }
    juce::int64 getPosition() override { return (juce::int64) position; }
    bool setPosition (juce::int64 newPosition) override;
    void skipNextBytes (juce::int64 count) override;
    int read (void* destination, int bytes) override;

private:
    struct Piece
    {
        std::uint64_t start; // in the stream
        std::uint64_t offset; // in the file
        std::uint64_t length;
    };

    const Piece& pieceAt (std::uint64_t at);

    std::shared_ptr<const ReadOnlyFile> file;
    std::string head;
    std::vector<Piece> pieces;
    std::uint64_t total = 0;
    std::uint64_t position = 0;
    std::size_t current = 0;
};
}
