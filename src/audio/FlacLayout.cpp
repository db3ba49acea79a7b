#include "audio/FlacLayout.h"

#include "audio/ByteFields.h"

#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <cstring>

namespace vantor::app
{
namespace
{
constexpr int maxBlocks = 256;
constexpr unsigned streamInfoType = 0;
constexpr std::uint32_t streamInfoBytes = 34;
constexpr unsigned char lastBlockFlag = 0x80;

// An ID3v2 tag: "ID3", version, flags, then its size in four 7-bit bytes.
std::optional<std::uint64_t> afterId3Tag (const unsigned char* head)
{
    if (std::memcmp (head, "ID3", 3) != 0)
        return 0;
    std::uint64_t size = 0;
    for (int i = 6; i < 10; ++i)
    {
        if ((head[i] & 0x80) != 0)
            return std::nullopt;
        size = size << 7 | head[i];
    }
    return 10 + size;
}
}

std::optional<SampleLayout> flacLayout (const ReadOnlyFile& file, std::uint64_t fileSize, const unsigned char* head)
{
    const auto start = afterId3Tag (head);
    unsigned char marker[4];
    if (! start || *start + 4 > fileSize || ! file.read (*start, marker, sizeof marker) || ! bytes::is (marker, "fLaC"))
        return std::nullopt;

    // Each block: a last-block flag and a 7-bit type, a 24-bit length, the body. The
    // stream info comes first.
    SampleLayout layout;
    std::uint64_t at = *start + 4;
    for (int blocks = 1;; ++blocks)
    {
        unsigned char header[4];
        if (blocks > maxBlocks || at + 4 > fileSize || ! file.read (at, header, sizeof header))
            return std::nullopt;
        const std::uint32_t length = (std::uint32_t) header[1] << 16 | (std::uint32_t) header[2] << 8 | header[3];
        if (length > fileSize - at - 4)
            return std::nullopt;
        if (blocks == 1)
        {
            if ((header[0] & ~lastBlockFlag) != streamInfoType || length != streamInfoBytes)
                return std::nullopt;
            unsigned char info[streamInfoBytes];
            if (! file.read (at + 4, info, sizeof info))
                return std::nullopt;
            layout.head = "fLaC";
            layout.head += (char) (lastBlockFlag | streamInfoType);
            bytes::appendBig (layout.head, streamInfoBytes, 3);
            layout.head.append ((const char*) info, sizeof info);
        }
        at += 4 + length;
        if ((header[0] & lastBlockFlag) != 0)
            break;
    }
    layout.ranges.push_back ({ at, fileSize - at });
    return layout;
}

bool flacReachesEnd (juce::InputStream& stream, juce::int64 length)
{
    struct Probe
    {
        juce::InputStream& stream;
        FLAC__uint64 reached = 0;
        bool failed = false;
    } probe { stream };

    auto read = [] (const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes, void* data) {
        auto& in = static_cast<Probe*> (data)->stream;
        const int got = in.read (buffer, (int) std::min<size_t> (*bytes, 1 << 20));
        *bytes = (size_t) std::max (got, 0);
        return got > 0 ? FLAC__STREAM_DECODER_READ_STATUS_CONTINUE : FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
    };
    auto seek = [] (const FLAC__StreamDecoder*, FLAC__uint64 offset, void* data) {
        auto& in = static_cast<Probe*> (data)->stream;
        return offset <= (FLAC__uint64) in.getTotalLength() && in.setPosition ((juce::int64) offset)
                   ? FLAC__STREAM_DECODER_SEEK_STATUS_OK
                   : FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
    };
    auto tell = [] (const FLAC__StreamDecoder*, FLAC__uint64* offset, void* data) {
        *offset = (FLAC__uint64) static_cast<Probe*> (data)->stream.getPosition();
        return FLAC__STREAM_DECODER_TELL_STATUS_OK;
    };
    auto size = [] (const FLAC__StreamDecoder*, FLAC__uint64* total, void* data) {
        *total = (FLAC__uint64) static_cast<Probe*> (data)->stream.getTotalLength();
        return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
    };
    auto eof = [] (const FLAC__StreamDecoder*, void* data) -> FLAC__bool {
        return static_cast<Probe*> (data)->stream.isExhausted();
    };
    auto write = [] (const FLAC__StreamDecoder*, const FLAC__Frame* frame, const FLAC__int32* const*, void* data) {
        auto& p = *static_cast<Probe*> (data);
        if (frame->header.number_type == FLAC__FRAME_NUMBER_TYPE_SAMPLE_NUMBER)
            p.reached = std::max (p.reached, frame->header.number.sample_number + frame->header.blocksize);
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    };
    auto error = [] (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* data) {
        static_cast<Probe*> (data)->failed = true;
    };

    FLAC__StreamDecoder* decoder = FLAC__stream_decoder_new();
    if (decoder == nullptr)
        return false;
    bool complete = false;
    if (FLAC__stream_decoder_init_stream (decoder, read, seek, tell, size, eof, write, nullptr, error, &probe)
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
