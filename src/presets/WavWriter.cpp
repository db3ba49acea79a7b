/*
 * Builds a mono integer PCM WAV file in memory and returns its bytes. The final size is worked out
 * first, so that input too long for 32-bit size fields is turned away before anything is
 * allocated. The chunks are then appended in file order: header, format, samples and, with
 * metadata, the texts. Sizes that depend on later content go in as 0 and are overwritten once the
 * bytes they count exist.
 */
#include "presets/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vantor
{
namespace
{
using Bytes = std::vector<std::uint8_t>;

// An id literal is four characters and its terminator, so the array type rejects ids of another
// length at compile time; the terminator is not copied.
void appendId (Bytes& out, const char (&id)[5])
{
    out.insert (out.end(), id, id + 4);
}

// Keeps the low byteCount bytes, lowest first. A negative sample code cast to 64 bits keeps its
// two's complement form: -2 in three bytes becomes FE FF FF.
void appendLittle (Bytes& out, std::uint64_t value, int byteCount)
{
    for (int i = 0; i < byteCount; ++i)
        out.push_back (static_cast<std::uint8_t> ((value >> (8 * i)) & 0xFFu));
}

// Overwrites bytes already in the buffer; at + 4 must not pass its end.
void storeU32 (Bytes& out, size_t at, std::uint64_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<size_t> (i)] = static_cast<std::uint8_t> ((value >> (8 * i)) & 0xFFu);
}

// A zero-terminated text chunk, padded to an even length as RIFF requires.
void appendTextChunk (Bytes& out, const char (&id)[5], const std::string& text)
{
    appendId (out, id);
    // The size counts the terminator but not the padding: "ab" is stored with size 3 and followed
    // by one pad byte.
    appendLittle (out, text.size() + 1, 4);
    out.insert (out.end(), text.begin(), text.end());
    out.push_back (0);
    if ((text.size() + 1) % 2 != 0)
        out.push_back (0);
}

// Must agree with what appendTextChunk writes: "ab" takes 8 + 2 + 1 + 1 = 12 bytes.
std::uint64_t textChunkSize (const std::string& text)
{
    return 8 + text.size() + 1 + ((text.size() + 1) % 2);
}

// Integer code of one sample: the positive end stays one step below full scale,
// so that 1.0 gives the largest code rather than wrapping to the most negative.
std::int64_t sampleCode (float sample, double scale)
{
    if (! std::isfinite (sample))
        return 0;
    const double x = sample;
    // At 16 bits 1.0 is held to 32767/32768 and gives 32767, while -1.0 gives -32768.
    const double v = x < -1.0 ? -1.0 : std::min (x, 1.0 - 1.0 / scale);
    return static_cast<std::int64_t> (std::round (v * scale)); // halves away from zero
}
}

std::vector<std::uint8_t> writeWav (const float* first, const float* end, std::int32_t sampleRate,
                                    int bits, const WavMetadata* metadata)
{
    const bool sixteen = bits == 16;
    const int bytesPerSample = sixteen ? 2 : 3;
    const double scale = sixteen ? 32768.0 : 8388608.0;

    // A null or reversed range counts as no samples and still gives a valid 44-byte file.
    const size_t count = (first != nullptr && end > first) ? static_cast<size_t> (end - first) : 0;
    const std::uint64_t dataLength = static_cast<std::uint64_t> (count) * static_cast<std::uint64_t> (bytesPerSample);

    // Every size field is 32 bits: refuse a file whose sizes would not fit.
    std::uint64_t expected = 44 + dataLength + (dataLength % 2);
    if (metadata != nullptr)
    {
        for (const auto* text : { &metadata->name, &metadata->artist, &metadata->software, &metadata->comment })
            if (! text->empty())
                expected += textChunkSize (*text);
        expected += 12;
        if (! metadata->presetText.empty())
            expected += textChunkSize (metadata->presetText);
    }
    // The RIFF size leaves out the first 8 bytes, its own id and size field.
    if (expected - 8 > std::numeric_limits<std::uint32_t>::max())
        return {};

    Bytes out;
    out.reserve (static_cast<size_t> (expected));

    appendId (out, "RIFF");
    appendLittle (out, 0, 4); // the file length, stored at the end
    appendId (out, "WAVE");

    appendId (out, "fmt ");
    appendLittle (out, 16, 4);
    appendLittle (out, 1, 2); // integer PCM
    appendLittle (out, 1, 2); // mono
    appendLittle (out, static_cast<std::uint32_t> (sampleRate), 4);
    appendLittle (out, static_cast<std::uint32_t> (sampleRate) * static_cast<std::uint32_t> (bytesPerSample), 4);
    appendLittle (out, static_cast<std::uint64_t> (bytesPerSample), 2);
    appendLittle (out, static_cast<std::uint64_t> (bytesPerSample * 8), 2);

    appendId (out, "data");
    appendLittle (out, dataLength, 4);
    for (size_t i = 0; i < count; ++i)
        appendLittle (out, static_cast<std::uint64_t> (sampleCode (first[i], scale)), bytesPerSample);
    // An odd number of 24-bit samples needs a pad byte: 3 samples store size 9 but take 10 bytes.
    if (dataLength % 2 != 0)
        out.push_back (0);

    if (metadata != nullptr)
    {
        const size_t listStart = out.size();
        appendId (out, "LIST");
        appendLittle (out, 0, 4);
        appendId (out, "INFO");
        if (! metadata->name.empty())
            appendTextChunk (out, "INAM", metadata->name);
        if (! metadata->artist.empty())
            appendTextChunk (out, "IART", metadata->artist);
        if (! metadata->software.empty())
            appendTextChunk (out, "ISFT", metadata->software);
        if (! metadata->comment.empty())
            appendTextChunk (out, "ICMT", metadata->comment);
        // 12 bytes means that just the LIST id, size and INFO type were written.
        if (out.size() - listStart == 12)
            out.resize (listStart); // no empty LIST chunk
        else
            storeU32 (out, listStart + 4, out.size() - listStart - 8);

        if (! metadata->presetText.empty())
            appendTextChunk (out, "vntr", metadata->presetText);
    }

    // Has to come last, when all chunks are in place.
    storeU32 (out, 4, out.size() - 8);
    return out;
}
}
