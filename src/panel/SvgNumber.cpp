#include "panel/SvgNumber.h"

#include "synth/NumberText.h"

#include <cmath>

namespace vantor::ui
{
std::string formatNumber (double x)
{
    if (! std::isfinite (x) || std::abs (x) < 0.005)
        return "0";
    auto text = formatFixed (x, 2);
    text.erase (text.find_last_not_of ('0') + 1);
    if (text.back() == '.')
        text.pop_back();
    return text;
}
}
