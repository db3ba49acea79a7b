/*
 * Reads the stored download format and words the panel's format line. Reading is strict and in
 * stages: three tokens, each a plain number, each from its list of allowed values. One bad part
 * rejects the whole text, and nothing is replaced by a default here.
 */
#include "app/DownloadFormat.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace vantor::app
{
namespace
{
// The whole token as a plain decimal number; no sign, blank or other character.
std::optional<std::int32_t> decimal (const std::string& token)
{
    // Empty needs its own test because all_of is true for no characters. The digit test also keeps
    // out a leading minus, which from_chars would accept.
    if (token.empty() || ! std::all_of (token.begin(), token.end(), [] (char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars (token.data(), token.data() + token.size(), value);
    // Digits alone can still overflow: "2147483648" passes the test above and fails here. Leading
    // zeros are accepted, so "048000" reads as 48000.
    if (error != std::errc() || end != token.data() + token.size())
        return std::nullopt;
    return value;
}

template <std::size_t n>
bool oneOf (std::int32_t value, const std::array<std::int32_t, n>& allowed)
{
    return std::find (allowed.begin(), allowed.end(), value) != allowed.end();
}
}

std::optional<DownloadFormat> parseDownloadFormat (const juce::String& text)
{
    const auto tokens = juce::StringArray::fromTokens (text, " ", "");
    // Blanks are not merged: a doubled or trailing blank adds an empty token, so the count is no
    // longer three.
    if (tokens.size() != 3)
        return std::nullopt;
    const auto rate = decimal (tokens[0].toStdString());
    const auto bits = decimal (tokens[1].toStdString());
    const auto length = decimal (tokens[2].toStdString());
    if (! rate || ! bits || ! length)
        return std::nullopt;
    if (! oneOf (*rate, std::array { 44100, 48000, 96000 }) || ! oneOf (*bits, std::array { 16, 24 })
        || ! oneOf (*length, std::array { 0, 512, 1024, 2048 }))
        return std::nullopt;
    return DownloadFormat { *rate, *bits, *length };
}

juce::String formatLine (const DownloadFormat& format, double irMilliseconds)
{
    const juce::String rate = format.rate == 44100 ? "44.1" : format.rate == 96000 ? "96" : "48";
    juce::String line = rate + " kHz, " + juce::String (format.bits) + " bit, ";
    // A length of 0 means uncut, so the line gives the time instead: 84.5 shows as "85 ms".
    if (format.length < 1)
        return line + juce::String ((long long) std::round (irMilliseconds)) + " ms";
    return line + juce::String (format.length) + " samples";
}
}
