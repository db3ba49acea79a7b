#pragma once

// Sample files written byte by byte for the tests of hostile files: RIFF/WAVE and AIFF
// chunks, format and sample data.

#include <cstdint>
#include <string>

namespace sample_bytes
{
inline std::string little (std::uint64_t v, int bytes)
{
    std::string s;
    for (int i = 0; i < bytes; ++i)
        s += (char) ((v >> (8 * i)) & 0xFF);
    return s;
}

inline std::string big (std::uint64_t v, int bytes)
{
    std::string s;
    for (int i = bytes - 1; i >= 0; --i)
        s += (char) ((v >> (8 * i)) & 0xFF);
    return s;
}

// A chunk with its pad byte; `claimed` replaces the true size in the header.
inline std::string chunk (const char* id, const std::string& body, bool bigEndian = false, std::int64_t claimed = -1)
{
    const std::uint64_t size = claimed >= 0 ? (std::uint64_t) claimed : body.size();
    std::string out = std::string (id, 4) + (bigEndian ? big (size, 4) : little (size, 4)) + body;
    if (body.size() % 2 != 0)
        out += '\0';
    return out;
}

inline std::string riff (const std::string& chunks)
{
    return "RIFF" + little (4 + chunks.size(), 4) + "WAVE" + chunks;
}

// format 1: integer PCM, 3: float.
inline std::string fmt (int channels, int bits, std::uint32_t rate, int format = 1)
{
    const int frame = channels * bits / 8;
    return chunk ("fmt ", little ((std::uint64_t) format, 2) + little ((std::uint64_t) channels, 2) + little (rate, 4)
                              + little ((std::uint64_t) rate * (std::uint64_t) frame, 4)
                              + little ((std::uint64_t) frame, 2) + little ((std::uint64_t) bits, 2));
}

// `frames` 16-bit frames of `channels` channels, every sample at the given code.
inline std::string samples16 (int frames, int channels, std::int16_t code, bool bigEndian = false)
{
    std::string out;
    for (int i = 0; i < frames * channels; ++i)
        out += bigEndian ? big ((std::uint16_t) code, 2) : little ((std::uint16_t) code, 2);
    return out;
}

inline std::string wav16 (int frames, int channels, std::uint32_t rate, std::int16_t code = 16384)
{
    return riff (fmt (channels, 16, rate) + chunk ("data", samples16 (frames, channels, code)));
}

// An AIFF sample rate: 80-bit extended precision of a whole number of hertz.
inline std::string extended (std::uint32_t rate)
{
    int exponent = 31;
    while ((rate >> exponent) == 0)
        --exponent;
    const std::uint64_t mantissa = (std::uint64_t) rate << (63 - exponent);
    return big ((std::uint64_t) (16383 + exponent), 2) + big (mantissa, 8);
}

inline std::string comm (int channels, std::uint32_t frames, int bits, std::uint32_t rate)
{
    return chunk ("COMM", big ((std::uint64_t) channels, 2) + big (frames, 4) + big ((std::uint64_t) bits, 2) + extended (rate),
                  true);
}

inline std::string ssnd (const std::string& data, std::uint32_t offset = 0)
{
    return chunk ("SSND", big (offset, 4) + big (0, 4) + std::string (offset, '\0') + data, true);
}

inline std::string form (const std::string& chunks)
{
    return "FORM" + big (4 + chunks.size(), 4) + "AIFF" + chunks;
}

}
