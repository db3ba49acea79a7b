#pragma once

#include <span>
#include <string_view>

namespace quorvane::appkit::detail
{
// The display typeface's TrueType file as standard Base64 text, in pieces to be
// joined in order. Written by tools/make_typeface_chunks.py.
std::span<const std::string_view> embeddedTypefaceChunks();
}
