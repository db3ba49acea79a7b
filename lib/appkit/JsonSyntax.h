#pragma once

#include <string_view>

// A check of JSON text before the framework's parser (juce::JSON) reads it. That parser
// recurses once per array or object and takes more than JSON: strings in single
// quotes, unknown escapes, blanks after a minus sign, a minus sign before any one
// character. A count of brackets cannot follow all of that, so the text is checked
// against JSON's own grammar instead; what passes, the parser reads with the same
// structure.
namespace quorvane::appkit
{
// True when the text is one JSON value (RFC 8259) between optional white space, with
// arrays and objects nested at most maxNesting deep. Inside strings, raw control
// characters other than the zero character pass, as the parser takes them. The check
// itself does not recurse.
bool isStrictJson (std::string_view text, int maxNesting);
}
