#include "appkit/ReleaseNotes.h"

#include "toml/Utf8.h"

#include <cstdint>

namespace quorvane::appkit
{
namespace
{
std::uint32_t decode (const unsigned char* p, std::size_t length) noexcept
{
    if (length == 1)
        return p[0];
    std::uint32_t cp = p[0] & (0xFFu >> (length + 1));
    for (std::size_t i = 1; i < length; ++i)
        cp = (cp << 6) | (p[i] & 0x3Fu);
    return cp;
}

bool isDropped (std::uint32_t cp) noexcept
{
    if (cp < 0x20)
        return cp != '\t' && cp != '\n' && cp != '\r';
    return (cp >= 0x7F && cp <= 0x9F)
        || cp == 0x061C                     // Arabic letter mark
        || cp == 0x200B                     // zero-width space
        || cp == 0x200E || cp == 0x200F     // left-to-right and right-to-left marks
        || (cp >= 0x2028 && cp <= 0x202E)   // separators, embeddings and overrides
        || (cp >= 0x2066 && cp <= 0x2069)   // isolates
        || cp == 0xFEFF                     // zero-width no-break space
        || (cp >= 0xE0000 && cp <= 0xE007F); // tags
}
}

std::string cleanNotes (std::string_view utf8)
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (utf8.data());
    std::string out;
    std::size_t pos = 0;
    for (std::size_t kept = 0; kept < maxNoteCodePoints && pos < utf8.size(); ++kept)
    {
        const std::size_t length = toml::wellFormedUtf8Length (bytes + pos, utf8.size() - pos);
        if (length == 0)
            break;
        std::uint32_t cp = decode (bytes + pos, length);
        pos += length;
        if (isDropped (cp))
            continue;
        if (cp == '\t' || cp == '\r')
            cp = ' ';
        appendUtf8 (out, cp);
    }

    const auto first = out.find_first_not_of (" \n");
    if (first == std::string::npos)
        return {};
    return out.substr (first, out.find_last_not_of (" \n") - first + 1);
}
}
