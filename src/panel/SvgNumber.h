#pragma once

#include <string>

namespace vantor::ui
{
// A number as SVG attributes carry it: two decimals, trailing zeros and a trailing
// point dropped ("12.5", "12", "-3.26"); anything below 0.005 in magnitude, and NaN
// or an infinity, gives "0", so no file carries "nan" or "inf". Independent of the
// process locale.
std::string formatNumber (double x);
}
