#include "panel/Panel.h"

#include <algorithm>
#include <cmath>

// The numbers the cabinet view writes beside a microphone. Rounding is to the
// nearest whole unit with exact halves to even, whatever the rounding mode; the
// digits do not depend on the process locale.
namespace vantor
{
namespace
{
// Whole units; far beyond anything the panel shows, the value is held at 10^15 so
// the integer conversion stays defined.
long long wholeUnits (double value)
{
    return (long long) std::clamp (ui::roundHalfEven (value), -1.0e15, 1.0e15);
}
}

std::string formatDistance (float metres)
{
    if (! std::isfinite (metres))
        return {};
    const long long cm = wholeUnits (100.0 * (double) metres);
    if (cm < 100)
        return std::to_string (cm) + " cm";
    return std::to_string (cm / 100) + "." + std::to_string (cm % 100 / 10) + " m";
}

std::string formatAngle (float degrees)
{
    if (! std::isfinite (degrees))
        return {};
    return std::to_string (wholeUnits (degrees)) + "\xc2\xb0";
}
}
