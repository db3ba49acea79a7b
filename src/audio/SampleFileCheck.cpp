#include "audio/SampleFileCheck.h"

#include "audio/ByteFields.h"
#include "audio/FlacLayout.h"
#include "audio/OggCheck.h"

#include <algorithm>

#include <sys/stat.h>

namespace vantor::app
{
namespace
{
using namespace bytes;

constexpr unsigned maxChannels = 64;
// The framework's WAV and AIFF readers convert samples through a 5,760-byte buffer, a
// whole number of frames per pass: a larger frame gives no frame per pass, and the
// read on the audio thread never ends.
constexpr std::uint64_t maxBytesPerFrame = 5760;
// Outside these rates the transport would resample by huge ratios on the audio thread.
constexpr double minSampleRate = 8000.0;
constexpr double maxSampleRate = 768000.0;
// The framework reads a metadata chunk whole into memory, with a length that must fit
// an int; no genuine one comes near that.
constexpr std::uint64_t maxMetadataChunkBytes = 0x7FFFFFFF;
// A genuine file has a handful of chunks; the walk reads the header of each.
constexpr int maxChunks = 256;
// The fields of a WAVE format chunk, up to the bits per sample.
constexpr std::uint64_t formatFieldBytes = 16;

// The WAVE format tags of Vorbis data, which the framework's WAV reader hands on to its
// Ogg reader, past the checks of an Ogg file.
bool isVorbisTag (unsigned tag)
{
    return (tag >= 0x674f && tag <= 0x6751) || (tag >= 0x676f && tag <= 0x6771);
}

// The chunks the framework's readers take the samples from; every other one is metadata
// or padding to them.
bool isAudioChunk (const unsigned char* id, bool aiff)
{
    return aiff ? is (id, "FVER") || is (id, "COMM") || is (id, "SSND") : is (id, "fmt ") || is (id, "data");
}

std::uint64_t rangesLength (const SampleLayout& layout)
{
    std::uint64_t sum = 0;
    for (const auto& range : layout.ranges)
        sum += range.length;
    return sum;
}

// The container header before the audio chunks, its size counting them only.
void putContainerHead (CheckedSample& sample, const unsigned char* fileHead, const unsigned char* ds64)
{
    auto& head = sample.layout.head;
    head.assign ((const char*) fileHead, 4);
    if (sample.container == CheckedSample::Container::aiff)
    {
        appendBig (head, std::min<std::uint64_t> (4 + rangesLength (sample.layout), 0xFFFFFFFF), 4);
    }
    else if (ds64 == nullptr)
    {
        appendLittle (head, std::min<std::uint64_t> (4 + rangesLength (sample.layout), 0xFFFFFFFF), 4);
    }
    else
    {
        appendLittle (head, 0xFFFFFFFF, 4);
        head.append ((const char*) fileHead + 8, 4);
        // RF64's sizes: the whole, the data and the sample count; no table.
        head += "ds64";
        appendLittle (head, 28, 4);
        appendLittle (head, 4 + 36 + rangesLength (sample.layout), 8);
        head.append ((const char*) ds64 + 16, 16);
        appendLittle (head, 0, 4);
        return;
    }
    head.append ((const char*) fileHead + 8, 4);
}

// Walks the chunks that follow the 12-byte container header, up to the end the header
// gives or the end of the file, whichever comes first (the framework stops at either).
// Fewer than 8 bytes left over are no chunk. The size of a chunk does not count its pad
// byte, which a file's last chunk may lack. The audio chunks go into the layout whole,
// in their order, after the container header `fileHead` rewritten to count them only
// (with RF64's `ds64` chunk, when there is one).
std::optional<CheckedSample> walkChunks (const ReadOnlyFile& file, std::uint64_t fileSize, CheckedSample sample,
                                         std::uint64_t containerEnd, const unsigned char* fileHead,
                                         const unsigned char* ds64)
{
    const std::uint64_t rf64DataBytes = ds64 != nullptr ? little64 (ds64 + 16) : 0;
    const bool aiff = sample.container == CheckedSample::Container::aiff;
    const std::uint64_t end = std::min (containerEnd, fileSize);
    int chunks = 0;
    for (std::uint64_t at = 12; at + 8 <= end;)
    {
        unsigned char header[8];
        if (++chunks > maxChunks || ! file.read (at, header, sizeof header))
            return std::nullopt;
        std::uint64_t length = aiff ? big32 (header + 4) : little32 (header + 4);
        const bool data = is (header, aiff ? "SSND" : "data");
        if (data && rf64DataBytes > 0)
            length = rf64DataBytes; // the 32-bit field only says "see ds64"
        if (! data && length > maxMetadataChunkBytes)
            return std::nullopt;
        if (length > fileSize - at - 8)
            return std::nullopt;

        if (data && aiff)
        {
            // An SSND chunk starts with its offset to the first frame and a block size.
            unsigned char offset[4];
            if (length < 8 || ! file.read (at + 8, offset, sizeof offset) || big32 (offset) > length - 8)
                return std::nullopt;
            sample.dataBytes = length - 8 - big32 (offset);
        }
        else if (data)
        {
            sample.dataBytes = length;
        }
        else if (! aiff && is (header, "fmt "))
        {
            unsigned char tag[2];
            if (length < formatFieldBytes || ! file.read (at + 8, tag, sizeof tag) || isVorbisTag (tag[0] | tag[1] << 8u))
                return std::nullopt;
        }

        const std::uint64_t whole = 8 + length + (length & 1);
        if (isAudioChunk (header, aiff))
            sample.layout.ranges.push_back ({ at, std::min (whole, fileSize - at) });
        at += whole;
    }
    putContainerHead (sample, fileHead, ds64);
    return sample;
}

std::optional<CheckedSample> scanWave (const ReadOnlyFile& file, std::uint64_t fileSize, CheckedSample sample,
                                       const unsigned char* head)
{
    if (! is (head, "RF64"))
        return walkChunks (file, fileSize, std::move (sample), 8 + (std::uint64_t) little32 (head + 4), head, nullptr);

    // RF64 keeps its true sizes in a "ds64" chunk that comes first.
    unsigned char ds64[8 + 24];
    if (! file.read (12, ds64, sizeof ds64) || ! is (ds64, "ds64") || little32 (ds64 + 4) < 28)
        return std::nullopt;
    const std::uint64_t riffSize = little64 (ds64 + 8);
    const std::uint64_t end = riffSize > fileSize ? fileSize : 8 + riffSize;
    return walkChunks (file, fileSize, std::move (sample), end, head, ds64);
}

std::optional<CheckedSample> scanContent (std::shared_ptr<const ReadOnlyFile> opened, std::uint64_t fileSize)
{
    const auto& file = *opened;
    unsigned char head[12];
    if (fileSize < sizeof head || ! file.read (0, head, sizeof head))
        return std::nullopt;

    CheckedSample sample;
    sample.file = std::move (opened);
    if ((is (head, "RIFF") || is (head, "RF64")) && is (head + 8, "WAVE"))
    {
        sample.container = CheckedSample::Container::wave;
        return scanWave (file, fileSize, std::move (sample), head);
    }
    if (is (head, "FORM") && (is (head + 8, "AIFF") || is (head + 8, "AIFC")))
    {
        sample.container = CheckedSample::Container::aiff;
        return walkChunks (file, fileSize, std::move (sample), 8 + (std::uint64_t) big32 (head + 4), head, nullptr);
    }
    if (is (head, "OggS"))
    {
        if (! isPlainOggVorbis (file, fileSize))
            return std::nullopt;
        sample.container = CheckedSample::Container::ogg;
        sample.layout.ranges.push_back ({ 0, fileSize });
        return sample;
    }
    if (auto layout = flacLayout (file, fileSize, head))
    {
        sample.container = CheckedSample::Container::flac;
        sample.layout = std::move (*layout);
        return sample;
    }
    return std::nullopt;
}

const char* formatName (CheckedSample::Container container)
{
    switch (container)
    {
        case CheckedSample::Container::wave: return "WAV file";
        case CheckedSample::Container::aiff: return "AIFF file";
        case CheckedSample::Container::flac: return "FLAC file";
        case CheckedSample::Container::ogg: return "Ogg-Vorbis file";
    }
    return "";
}
}

std::optional<CheckedSample> scanSampleFile (const juce::File& file)
{
    const auto path = file.getFullPathName();
    struct stat status {};
    if (path.isEmpty() || ::stat (path.toRawUTF8(), &status) != 0 || ! S_ISREG (status.st_mode))
        return std::nullopt;
    auto opened = std::make_shared<const ReadOnlyFile> (path.toRawUTF8());
    std::uint64_t size = 0;
    if (! opened->regularFileSize (size))
        return std::nullopt;
    return scanContent (std::move (opened), size);
}

std::unique_ptr<juce::AudioFormatReader> createCheckedReader (juce::AudioFormatManager& formats, const juce::File& file,
                                                              const CheckedSample& sample)
{
    for (int i = 0; i < formats.getNumKnownFormats(); ++i)
    {
        auto* format = formats.getKnownFormat (i);
        if (format->getFormatName() == formatName (sample.container) && format->canHandleFile (file))
            return std::unique_ptr<juce::AudioFormatReader> (
                format->createReaderFor (new SampleStream (sample.file, sample.layout), true));
    }
    return nullptr;
}

bool isPlayable (const juce::AudioFormatReader& reader, const CheckedSample& sample)
{
    if (reader.getFormatName() != formatName (sample.container))
        return false;
    if (reader.numChannels < 1 || reader.numChannels > maxChannels || reader.lengthInSamples <= 0
        || ! (reader.sampleRate >= minSampleRate && reader.sampleRate <= maxSampleRate))
        return false;
    const std::uint64_t bytesPerFrame = (std::uint64_t) reader.numChannels * ((reader.bitsPerSample + 7) / 8);
    if (bytesPerFrame == 0 || bytesPerFrame > maxBytesPerFrame)
        return false;

    switch (sample.container)
    {
        case CheckedSample::Container::wave:
        case CheckedSample::Container::aiff:
            // The framework plays zeros for frames that the data chunk does not hold.
            return (std::uint64_t) reader.lengthInSamples <= sample.dataBytes / bytesPerFrame;
        case CheckedSample::Container::flac:
        {
            SampleStream stream (sample.file, sample.layout);
            return flacReachesEnd (stream, reader.lengthInSamples);
        }
        case CheckedSample::Container::ogg: return true;
    }
    return false;
}
}
