#pragma once

#include "audio/ReadOnlyFile.h"
#include "audio/SampleStream.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdint>
#include <memory>
#include <optional>

// What a sample file must be before the engine plays it. The framework's readers trust
// the file: they open a FIFO and wait for a writer, read whole metadata chunks at the
// size they claim and parse them (recursively, for XML), play zeros where promised
// samples are missing, and stall on frames larger than their conversion buffer. The
// checks here run before and after the framework opens the file, so that such a file is
// refused and the playing source stays; and the readers are shown the file without its
// metadata, which the engine never uses.
namespace vantor::app
{
// A sample file as the check found it.
struct CheckedSample
{
    enum class Container { wave, aiff, flac, ogg };

    Container container = Container::wave;
    // WAV and AIFF: the bytes of the last sample data chunk that hold frames (an AIFF
    // "SSND" chunk's own offset and block-size fields and its offset bytes left out).
    std::uint64_t dataBytes = 0;
    std::shared_ptr<const ReadOnlyFile> file;
    // What the framework's reader is shown: WAV and AIFF without any chunk but the
    // format and sample data, FLAC without any metadata block but the stream info, Ogg
    // as it is.
    SampleLayout layout;
};

// Before the framework opens the file: nothing when it is not a regular file (a FIFO or
// a device would block the open or the reads), cannot be read, or is neither a WAV, an
// AIFF, a FLAC nor an Ogg file. Also nothing for a WAV or AIFF file with more than 256
// chunks, or with a chunk that reaches past the end of the file or, other than the
// sample data, claims 2 GiB or more; a WAV file whose format chunk is shorter than its
// fields or names Vorbis data; a FLAC file with more than 256 metadata blocks or one
// that reaches past the end; and an Ogg file that isPlainOggVorbis (audio/OggCheck.h)
// refuses.
std::optional<CheckedSample> scanSampleFile (const juce::File& file);

// The framework's reader for a checked file, reading through its layout: that of the
// registered format the file's content names, when that format takes the file's
// extension too; nothing otherwise or when the reader refuses the file.
std::unique_ptr<juce::AudioFormatReader> createCheckedReader (juce::AudioFormatManager& formats,
                                                              const juce::File& file, const CheckedSample& sample);

// After the framework opened it: true when the reader's promise can be played. It asks
// for the reader of the file's format, 1 to 64 channels, at most 5,760 bytes per frame, a
// sample rate from 8,000 to 768,000 Hz and at least one frame; a WAV or AIFF file's data
// chunk must hold every promised frame and a FLAC file must decode up to its last one.
bool isPlayable (const juce::AudioFormatReader& reader, const CheckedSample& sample);
}
