#pragma once

#include <string_view>

namespace vantor
{
// The SVG text of a built-in microphone picture: "md421", "sm57", "re20", "d112",
// "u87", "u47", "ribbon", "e906". A model name followed by "-solid" gives its
// silhouette (every opacity 1 and the white sheen black, so that recolouring makes
// the whole picture one opaque colour). Null for any other name. The text lives as
// long as the process. Message thread only.
const char* iconSvg (std::string_view name);
}
