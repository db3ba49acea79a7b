#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvane::appkit
{
inline constexpr std::size_t maxNoteCodePoints = 1000;

// Release notes from a server's answer made fit to show: the first 1000 code points of
// the UTF-8 text (up to its first malformed sequence) without control characters,
// invisible characters and the characters that reorder text (bidirectional marks,
// overrides and isolates, line and paragraph separators, language tags), tabs and
// carriage returns turned into spaces, then blanks and line feeds trimmed from both ends.
std::string cleanNotes (std::string_view utf8);
}
