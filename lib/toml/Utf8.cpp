/*
 * Encodes code points as UTF-8 and checks that bytes are well-formed UTF-8. isWellFormedUtf8 walks
 * a text, stepping over ASCII itself and handing other positions to wellFormedUtf8Length, whose
 * result is the distance to the next character. Encoding and checking share no state.
 */
#include "toml/Utf8.h"

namespace quorvane
{
void appendUtf8 (std::string& text, std::uint32_t cp)
{
    if (cp < 0x80)
    {
        text.push_back (static_cast<char> (cp));
    }
    else if (cp < 0x800)
    {
        // 0xE9 takes this branch: 0xC0 | 3 gives 0xC3, then 0x80 | 0x29 gives 0xA9.
        text.push_back (static_cast<char> (0xC0 | (cp >> 6)));
        text.push_back (static_cast<char> (0x80 | (cp & 0x3F)));
    }
    else if (cp < 0x10000)
    {
        text.push_back (static_cast<char> (0xE0 | (cp >> 12)));
        text.push_back (static_cast<char> (0x80 | ((cp >> 6) & 0x3F)));
        text.push_back (static_cast<char> (0x80 | (cp & 0x3F)));
    }
    else
    {
        text.push_back (static_cast<char> (0xF0 | (cp >> 18)));
        text.push_back (static_cast<char> (0x80 | ((cp >> 12) & 0x3F)));
        text.push_back (static_cast<char> (0x80 | ((cp >> 6) & 0x3F)));
        text.push_back (static_cast<char> (0x80 | (cp & 0x3F)));
    }
}
} // namespace quorvane

namespace quorvane::toml
{
std::size_t wellFormedUtf8Length (const unsigned char* p, std::size_t available) noexcept
{
    if (available == 0)
        return 0;
    const unsigned lead = p[0];
    if (lead < 0x80)
        return 1;

    std::size_t length = 0;
    std::uint32_t value = 0, minimum = 0;
    // Leads 0xC0 and 0xC1 are left out because they could only begin overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        length = 2; value = lead & 0x1F; minimum = 0x80;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3; value = lead & 0x0F; minimum = 0x800;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4; value = lead & 0x07; minimum = 0x10000;
    }
    else
    {
        return 0;
    }

    // Tested before the loop, so that no byte past available is read.
    if (available < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i)
    {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (p[i] & 0x3F);
    }
    // E0 80 80 decodes to 0, below its minimum of 0x800, and ED A0 80 decodes to the surrogate
    // 0xD800; both are refused here.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    return length;
}

bool isWellFormedUtf8 (std::string_view text) noexcept
{
    const auto* p = reinterpret_cast<const unsigned char*> (text.data());
    std::size_t i = 0;
    while (i < text.size())
    {
        if (p[i] < 0x80)
        {
            ++i;
            continue;
        }
        const auto n = wellFormedUtf8Length (p + i, text.size() - i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}
} // namespace quorvane::toml
