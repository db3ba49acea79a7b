#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorvane
{
/** Appends the UTF-8 form of codePoint to text. Does not validate: callers pass only
    code points up to 0x10FFFF that are not surrogates. */
void appendUtf8 (std::string& text, std::uint32_t codePoint);
} // namespace quorvane

namespace quorvane::toml
{
/** Length of the well-formed UTF-8 sequence that starts at bytes[0] (1 for an ASCII
    byte), or 0 when the bytes there are not well-formed: a bad lead byte, a missing or
    bad continuation byte, an overlong form, a surrogate or a value above 0x10FFFF. */
std::size_t wellFormedUtf8Length (const unsigned char* bytes, std::size_t available) noexcept;

/** True when the whole text is well-formed UTF-8 (zero bytes included as ASCII). */
bool isWellFormedUtf8 (std::string_view text) noexcept;
} // namespace quorvane::toml
