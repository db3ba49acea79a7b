#pragma once

#include <optional>
#include <string>
#include <string_view>

// Number to text and back, independent of the process locale (the GUI toolkit may
// switch it to one with a decimal comma at any time).
namespace vantor
{
// Fixed-point text with `decimals` digits after the point, rounded as printf's
// "%.*f" rounds (exact halves to even). Non-finite values give "nan" or "inf".
std::string formatFixed (double value, int decimals);

// Reads a decimal number the way strtod reads one in the "C" locale: optional
// leading white space, then the longest valid prefix. Nothing readable gives nullopt.
std::optional<double> parseNumberPrefix (std::string_view text);
}
