#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdint>
#include <optional>

// What a sample file must be before the engine plays it. The framework's readers trust
// the file: they open a FIFO and wait for a writer, read whole metadata chunks at the
// size they claim, play zeros where promised samples are missing, and stall on frames
// larger than their conversion buffer. The checks here run before and after the
// framework opens the file, so that such a file is refused and the playing source stays.
namespace vantor::app
{
// The chunk list of a RIFF/RF64 WAVE or an AIFF/AIFC file, read without the framework.
struct ChunkList
{
    enum class Container { other, wave, aiff };

    Container container = Container::other; // other: no chunk list was read
    // The bytes of the last sample data chunk that hold frames (an AIFF "SSND" chunk's
    // own offset and block-size fields and its offset bytes left out); 0 without one.
    std::uint64_t dataBytes = 0;
};

// Before the framework opens the file: nothing when it is not a regular file (a FIFO or
// a device would block the open or the reads), cannot be read, or is a WAV or AIFF file
// with a chunk that reaches past the end of the file or, other than the sample data,
// claims 2 GiB or more.
std::optional<ChunkList> scanSampleFile (const juce::File& file);

// After the framework opened it: true when the reader's promise can be played. It asks
// for 1 to 64 channels, at most 5,760 bytes per frame, a sample rate from 8,000 to
// 768,000 Hz and at least one frame; a WAV or AIFF file's data chunk must hold every
// promised frame and a FLAC file must decode up to its last one.
bool isPlayable (const juce::AudioFormatReader& reader, const juce::File& file, const ChunkList& chunks);
}
