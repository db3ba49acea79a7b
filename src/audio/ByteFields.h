#pragma once

#include <cstdint>
#include <cstring>
#include <string>

// Fixed-size fields of the sample file formats, read from and written to bytes.
namespace vantor::app::bytes
{
inline std::uint32_t little32 (const unsigned char* p)
{
    return (std::uint32_t) p[0] | (std::uint32_t) p[1] << 8 | (std::uint32_t) p[2] << 16 | (std::uint32_t) p[3] << 24;
}

inline std::uint64_t little64 (const unsigned char* p)
{
    return (std::uint64_t) little32 (p) | (std::uint64_t) little32 (p + 4) << 32;
}

inline std::uint32_t big32 (const unsigned char* p)
{
    return (std::uint32_t) p[0] << 24 | (std::uint32_t) p[1] << 16 | (std::uint32_t) p[2] << 8 | (std::uint32_t) p[3];
}

inline bool is (const unsigned char* p, const char* id)
{
    return std::memcmp (p, id, 4) == 0;
}

inline void appendLittle (std::string& out, std::uint64_t value, int count)
{
    for (int i = 0; i < count; ++i)
        out += (char) ((value >> (8 * i)) & 0xFF);
}

inline void appendBig (std::string& out, std::uint64_t value, int count)
{
    for (int i = count - 1; i >= 0; --i)
        out += (char) ((value >> (8 * i)) & 0xFF);
}
}
