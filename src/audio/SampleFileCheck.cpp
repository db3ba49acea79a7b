#include "audio/SampleFileCheck.h"

#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantor::app
{
namespace
{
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

class ReadOnlyFile
{
public:
    // Non-blocking, so that a special file put in place since it was checked cannot
    // hold the open.
    explicit ReadOnlyFile (const char* path) : fd (::open (path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)) {}
    ~ReadOnlyFile()
    {
        if (fd >= 0)
            ::close (fd);
    }
    ReadOnlyFile (const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator= (const ReadOnlyFile&) = delete;

    bool read (std::uint64_t at, unsigned char* out, std::size_t n) const
    {
        std::size_t done = 0;
        while (done < n)
        {
            const auto got = ::pread (fd, out + done, n - done, (off_t) (at + done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            done += (std::size_t) got;
        }
        return true;
    }

    const int fd;
};

std::uint32_t little32 (const unsigned char* p)
{
    return (std::uint32_t) p[0] | (std::uint32_t) p[1] << 8 | (std::uint32_t) p[2] << 16 | (std::uint32_t) p[3] << 24;
}

std::uint64_t little64 (const unsigned char* p)
{
    return (std::uint64_t) little32 (p) | (std::uint64_t) little32 (p + 4) << 32;
}

std::uint32_t big32 (const unsigned char* p)
{
    return (std::uint32_t) p[0] << 24 | (std::uint32_t) p[1] << 16 | (std::uint32_t) p[2] << 8 | (std::uint32_t) p[3];
}

bool is (const unsigned char* p, const char* id)
{
    return std::memcmp (p, id, 4) == 0;
}

// Walks the chunks that follow the 12-byte container header, up to the end the header
// gives or the end of the file, whichever comes first (the framework stops at either).
// Fewer than 8 bytes left over are no chunk. The size of a chunk does not count its pad
// byte, which a file's last chunk may lack.
std::optional<ChunkList> walkChunks (const ReadOnlyFile& file, std::uint64_t fileSize, ChunkList list,
                                     std::uint64_t containerEnd, std::uint64_t rf64DataBytes)
{
    const bool aiff = list.container == ChunkList::Container::aiff;
    const std::uint64_t end = std::min (containerEnd, fileSize);
    for (std::uint64_t at = 12; at + 8 <= end;)
    {
        unsigned char header[8];
        if (! file.read (at, header, sizeof header))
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
            list.dataBytes = length - 8 - big32 (offset);
        }
        else if (data)
        {
            list.dataBytes = length;
        }
        at += 8 + length + (length & 1);
    }
    return list;
}

std::optional<ChunkList> scanChunks (const ReadOnlyFile& file, std::uint64_t fileSize)
{
    unsigned char head[12];
    if (fileSize < sizeof head || ! file.read (0, head, sizeof head))
        return ChunkList {};

    ChunkList list;
    if ((is (head, "RIFF") || is (head, "RF64")) && is (head + 8, "WAVE"))
    {
        list.container = ChunkList::Container::wave;
        if (! is (head, "RF64"))
            return walkChunks (file, fileSize, list, 8 + (std::uint64_t) little32 (head + 4), 0);

        // RF64 keeps its true sizes in a "ds64" chunk that comes first.
        unsigned char ds64[8 + 16];
        if (! file.read (12, ds64, sizeof ds64) || ! is (ds64, "ds64") || little32 (ds64 + 4) < 28)
            return std::nullopt;
        const std::uint64_t riffSize = little64 (ds64 + 8);
        const std::uint64_t end = riffSize > fileSize ? fileSize : 8 + riffSize;
        return walkChunks (file, fileSize, list, end, little64 (ds64 + 16));
    }
    if (is (head, "FORM") && (is (head + 8, "AIFF") || is (head + 8, "AIFC")))
    {
        list.container = ChunkList::Container::aiff;
        return walkChunks (file, fileSize, list, 8 + (std::uint64_t) big32 (head + 4), 0);
    }
    return list;
}

// Decodes the FLAC frame that holds the last sample the stream header promises. A
// file cut short (an interrupted copy or download) cannot seek there.
bool flacReachesEnd (const juce::File& file, juce::int64 length)
{
    struct Probe
    {
        FLAC__uint64 reached = 0;
        bool failed = false;
    } probe;

    auto write = [] (const FLAC__StreamDecoder*, const FLAC__Frame* frame, const FLAC__int32* const*, void* data)
    {
        auto& p = *static_cast<Probe*> (data);
        if (frame->header.number_type == FLAC__FRAME_NUMBER_TYPE_SAMPLE_NUMBER)
            p.reached = std::max (p.reached, frame->header.number.sample_number + frame->header.blocksize);
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    };
    auto error = [] (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* data)
    {
        static_cast<Probe*> (data)->failed = true;
    };

    FLAC__StreamDecoder* decoder = FLAC__stream_decoder_new();
    if (decoder == nullptr)
        return false;
    bool complete = false;
    if (FLAC__stream_decoder_init_file (decoder, file.getFullPathName().toRawUTF8(), write, nullptr, error, &probe)
        == FLAC__STREAM_DECODER_INIT_STATUS_OK)
    {
        complete = FLAC__stream_decoder_process_until_end_of_metadata (decoder)
                   && FLAC__stream_decoder_seek_absolute (decoder, (FLAC__uint64) (length - 1))
                   && ! probe.failed && probe.reached >= (FLAC__uint64) length;
        FLAC__stream_decoder_finish (decoder);
    }
    FLAC__stream_decoder_delete (decoder);
    return complete;
}
}

std::optional<ChunkList> scanSampleFile (const juce::File& file)
{
    const auto path = file.getFullPathName();
    struct stat status {};
    if (path.isEmpty() || ::stat (path.toRawUTF8(), &status) != 0 || ! S_ISREG (status.st_mode))
        return std::nullopt;
    const ReadOnlyFile opened (path.toRawUTF8());
    if (opened.fd < 0 || ::fstat (opened.fd, &status) != 0 || ! S_ISREG (status.st_mode))
        return std::nullopt;
    return scanChunks (opened, (std::uint64_t) status.st_size);
}

bool isPlayable (const juce::AudioFormatReader& reader, const juce::File& file, const ChunkList& chunks)
{
    if (reader.numChannels < 1 || reader.numChannels > maxChannels || reader.lengthInSamples <= 0
        || ! (reader.sampleRate >= minSampleRate && reader.sampleRate <= maxSampleRate))
        return false;
    const std::uint64_t bytesPerFrame = (std::uint64_t) reader.numChannels * ((reader.bitsPerSample + 7) / 8);
    if (bytesPerFrame == 0 || bytesPerFrame > maxBytesPerFrame)
        return false;

    // The framework plays zeros for frames that the data chunk does not hold.
    const auto format = reader.getFormatName();
    if (format == "WAV file")
        return chunks.container == ChunkList::Container::wave
               && (std::uint64_t) reader.lengthInSamples <= chunks.dataBytes / bytesPerFrame;
    if (format == "AIFF file")
        return chunks.container == ChunkList::Container::aiff
               && (std::uint64_t) reader.lengthInSamples <= chunks.dataBytes / bytesPerFrame;
    if (format == "FLAC file")
        return flacReachesEnd (file, reader.lengthInSamples);
    return true;
}
}
