#pragma once

#include <string>

namespace vantor
{
// A frequency as the panel writes it: "250 HZ" below 1 kHz (whole hertz, halves
// away from zero), "3.50 KHZ" from 1 kHz and "12.0 KHZ" from 10 kHz. A value that
// is not finite gives "". Independent of the process locale.
std::string formatHz (double hz);

// A number with a fixed count of decimals ("%.*f"), whatever the process locale.
std::string fixedText (double value, int decimals);
}
