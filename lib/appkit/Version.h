#pragma once

#include <array>
#include <string_view>

// Release version texts: "1.2.3", optionally written "v1.2.3". The update check decides
// whether a release is newer by these rules alone, here on the user's machine.
namespace quorvane::appkit
{
// Major, minor and patch number.
using VersionNumbers = std::array<int, 3>;

// An optional leading "v" or "V", then exactly three groups of 1 to 6 decimal digits
// joined by "." and nothing else.
bool isValidVersion (std::string_view text) noexcept;

// A release number as the maker's endpoint writes it: three groups of 1 to 6 digits
// without "v", no group with a leading zero (but "0" itself), and not 0.0.0.
bool isPlainVersion (std::string_view text) noexcept;

// Lenient reading: drops a leading "v"/"V", reads up to three numbers joined by "."
// and stops at the first other character; missing numbers are 0. A number of more than
// six digits makes the whole result 0.0.0.
VersionNumbers parseVersion (std::string_view text) noexcept;

// True when candidate is a valid version other than 0.0.0 and either current is not a
// valid version (an unknown running version is older than any release) or candidate's
// numbers are greater than current's.
bool isNewerVersion (std::string_view current, std::string_view candidate) noexcept;
}
