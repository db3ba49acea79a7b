#pragma once

#include <string_view>

// Which addresses the update check may hand to the user's browser. Links come from a
// server's answer, so they are accepted only when they stay on a known https origin;
// a link that could lead anywhere else is replaced by one of our own.
namespace quorvane::appkit
{
// The host of an origin written exactly "https://" + host, where host is 1 to 253
// characters from a-z (lower case), 0-9, "-" and ".", neither beginning with "-" or
// "." nor ending with "."; empty for anything else.
std::string_view originHost (std::string_view origin) noexcept;

// True when link is an https address on origin (whose host must pass originHost): at
// most 2048 characters, only letters, digits and # % & + , - . / : = ? @ _ ~, the
// origin's host in any letter case, then the end or "/", "?" or "#".
bool isLinkOnOrigin (std::string_view link, std::string_view origin) noexcept;
}
