#pragma once

#include "synth/CabinetDefinitions.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

// Readers that turn the text values of the cabinet definitions into numbers, lists,
// pairs, ranges and triples. Numbers never depend on the process locale.
namespace vantor::synth
{
struct Point2
{
    double x = 0.0;
    double y = 0.0;

    bool operator== (const Point2&) const = default;
};

struct Range
{
    double low = 0.0;
    double high = 0.0;

    bool operator== (const Range&) const = default;
};

// The numbers of a list value: blanks, commas and slashes separate them, empty tokens
// are skipped, and every other token is read as one number (0 when it has none).
std::vector<double> splitList (std::string_view value);

// Reads a number as atof does in the "C" locale; a value without one reads as 0.
double readNumber (std::string_view value);

// "x/y, x/y, ..." pairs; an odd last number is dropped, an absent key gives none.
std::vector<Point2> pairList (const KeyMap& keys, const std::string& key);

// "a..b", or one number for both ends. An absent key gives the two defaults; an
// empty value gives 0..0.
Range rangeValue (const KeyMap& keys, const std::string& key, double low, double high);

// "a/b/c, a/b/c, ..." triples; an incomplete last triple is dropped; "none" or an
// absent key gives none.
std::vector<std::array<double, 3>> tripleList (const KeyMap& keys, const std::string& key);

}
