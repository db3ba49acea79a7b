#include "audio/OggCheck.h"

#include "audio/ByteFields.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

namespace vantor::app
{
namespace
{
constexpr std::uint64_t maxHeadBytes = 1 << 20;
// How far back from the end libvorbisfile reads first (its CHUNKSIZE).
constexpr std::uint64_t tailBytes = 65536;
// Capture patterns with a wrong CRC that the tail may hold. libogg sums each claimed
// page, up to 64 KiB, before it looks further; a genuine tail has none.
constexpr int maxFalsePages = 16;
constexpr int vorbisHeaderPackets = 3;

// Ogg's CRC-32: polynomial 0x04c11db7, not reflected, starting at 0.
constexpr auto crcTable = [] {
    std::array<std::uint32_t, 256> table {};
    for (std::uint32_t i = 0; i < 256; ++i)
    {
        std::uint32_t r = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            r = (r & 0x80000000u) != 0 ? (r << 1) ^ 0x04c11db7u : r << 1;
        table[i] = r;
    }
    return table;
}();

struct Page
{
    enum class Kind { incomplete, noCapture, wrongCrc, whole };
    Kind kind = Kind::incomplete;
    std::size_t size = 0;
};

// What libogg finds at p with n bytes to hand: a page's header is 27 bytes and a table
// of segment lengths, the body their sum; the CRC covers both with its own field zero.
Page pageAt (const unsigned char* p, std::size_t n)
{
    if (n < 27)
        return {};
    if (! bytes::is (p, "OggS"))
        return { Page::Kind::noCapture };
    const std::size_t headerBytes = 27 + (std::size_t) p[26];
    if (n < headerBytes)
        return {};
    std::size_t size = headerBytes;
    for (std::size_t i = 27; i < headerBytes; ++i)
        size += p[i];
    if (n < size)
        return {};
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < size; ++i)
        crc = (crc << 8) ^ crcTable[((crc >> 24) ^ (i >= 22 && i < 26 ? 0u : p[i])) & 0xFF];
    return { crc == bytes::little32 (p + 22) ? Page::Kind::whole : Page::Kind::wrongCrc, size };
}

std::uint32_t serialOf (const unsigned char* page) { return bytes::little32 (page + 14); }
bool startsStream (const unsigned char* page) { return (page[5] & 0x02) != 0; }
bool hasPosition (const unsigned char* page) { return bytes::little64 (page + 6) != ~std::uint64_t { 0 }; }

// From the start: whole pages of one stream, the first one starting it, until a page
// after the three Vorbis header packets gives a position. The stream's serial number.
std::optional<std::uint32_t> headStream (const std::vector<unsigned char>& head)
{
    std::uint32_t serial = 0;
    int packets = 0;
    for (std::size_t at = 0;;)
    {
        const unsigned char* p = head.data() + at;
        const auto page = pageAt (p, head.size() - at);
        if (page.kind != Page::Kind::whole)
            return std::nullopt;
        if (at == 0 ? ! startsStream (p) : startsStream (p) || serialOf (p) != serial)
            return std::nullopt;
        serial = serialOf (p);
        if (packets >= vorbisHeaderPackets && hasPosition (p))
            return serial;
        // A packet ends at a segment shorter than 255 bytes.
        for (std::size_t i = 27; i < 27 + (std::size_t) p[26]; ++i)
            packets += p[i] < 255 ? 1 : 0;
        at += page.size;
    }
}

// The serial number of the last page that libvorbisfile finds reading forward from 64
// KiB before the end, resynchronising as libogg does: at the next "O" after a place
// that holds no page, and stopping at a page the file's end cuts short.
std::optional<std::uint32_t> tailStream (const std::vector<unsigned char>& tail)
{
    std::optional<std::uint32_t> last;
    int falsePages = 0;
    for (std::size_t at = 0; at < tail.size();)
    {
        const auto page = pageAt (tail.data() + at, tail.size() - at);
        if (page.kind == Page::Kind::incomplete)
            break;
        if (page.kind == Page::Kind::whole)
        {
            last = serialOf (tail.data() + at);
            at += page.size;
            continue;
        }
        if (page.kind == Page::Kind::wrongCrc && ++falsePages > maxFalsePages)
            return std::nullopt;
        const auto* next = static_cast<const unsigned char*> (std::memchr (tail.data() + at + 1, 'O', tail.size() - at - 1));
        at = next != nullptr ? (std::size_t) (next - tail.data()) : tail.size();
    }
    return last;
}

std::optional<std::vector<unsigned char>> readRange (const ReadOnlyFile& file, std::uint64_t at, std::uint64_t n)
{
    std::vector<unsigned char> out ((std::size_t) n);
    if (! file.read (at, out.data(), out.size()))
        return std::nullopt;
    return out;
}
}

bool isPlainOggVorbis (const ReadOnlyFile& file, std::uint64_t fileSize)
{
    const auto head = readRange (file, 0, std::min (fileSize, maxHeadBytes));
    const auto serial = head ? headStream (*head) : std::nullopt;
    if (! serial)
        return false;
    const std::uint64_t tailStart = fileSize > tailBytes ? fileSize - tailBytes : 0;
    const auto tail = readRange (file, tailStart, fileSize - tailStart);
    return tail && tailStream (*tail) == serial;
}
}
