/*
 * Converts numbers to text and back with a decimal point, whatever locale the process uses.
 */
#include "synth/NumberText.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <vector>

namespace vantor
{
namespace
{
locale_t cLocale()
{
    // Created once and kept for the life of the process.
    static const locale_t c = newlocale (LC_ALL_MASK, "C", static_cast<locale_t> (nullptr));
    return c;
}
}

std::string formatFixed (double value, int decimals)
{
    if (std::isnan (value))
        return "nan";
    if (std::isinf (value))
        return value < 0 ? "-inf" : "inf";
    // A negative count of decimals is treated as zero.
    const int digits = std::max (decimals, 0);
    // Up to 309 integer digits, a sign and a point, then the decimals.
    std::vector<char> buffer (static_cast<size_t> (320 + digits));
    auto [end, ec] = std::to_chars (buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::fixed, digits);
    if (ec != std::errc())
        return {};
    return std::string (buffer.data(), end);
}

std::optional<double> parseNumberPrefix (std::string_view text)
{
    const std::string copy (text); // strtod needs a terminated string
    char* end = nullptr;
    const double value = strtod_l (copy.c_str(), &end, cLocale());
    // No character was consumed, as with "abc" or empty text. By contrast "12.5 dB" gives 12.5,
    // and "2,5" gives 2 because the comma ends the number.
    if (end == copy.c_str())
        return std::nullopt;
    return value;
}
}
