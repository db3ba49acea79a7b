#pragma once

#include "audio/ReadOnlyFile.h"
#include "audio/SampleStream.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>

namespace vantor::app
{
// A native FLAC file ("fLaC", after an ID3v2 tag or not) as the framework's reader is to
// see it: the stream marker and the stream info, then the frames. libFLAC reads through
// every other metadata block, up to 16 MiB each in any number, and parses every seek
// table it meets. Nothing when the file does not start so, has more than 256 metadata
// blocks, or one that reaches past the end; `head` is the file's first 12 bytes.
std::optional<SampleLayout> flacLayout (const ReadOnlyFile& file, std::uint64_t fileSize, const unsigned char* head);

// Decodes the FLAC frame that holds the last sample the stream info promises. A file
// cut short (an interrupted copy or download) cannot seek there.
bool flacReachesEnd (juce::InputStream& stream, juce::int64 length);
}
