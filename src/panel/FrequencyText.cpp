#include "panel/FrequencyText.h"

#include <charconv>
#include <cmath>

namespace vantor
{
std::string fixedText (double value, int decimals)
{
    char digits[400]; // the longest double written in fixed notation fits
    const auto written = std::to_chars (digits, digits + sizeof (digits), value, std::chars_format::fixed, decimals);
    return written.ec == std::errc() ? std::string (digits, written.ptr) : std::string();
}

std::string formatHz (double hz)
{
    if (! std::isfinite (hz))
        return {};
    if (hz >= 1000.0)
        return fixedText (hz / 1000.0, hz >= 10000.0 ? 1 : 2) + " KHZ";
    return fixedText (std::round (hz) + 0.0, 0) + " HZ"; // + 0.0: no "-0"
}
}
