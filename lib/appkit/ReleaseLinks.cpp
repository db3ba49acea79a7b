#include "appkit/ReleaseLinks.h"

#include <cstddef>

namespace quorvane::appkit
{
namespace
{
constexpr std::string_view httpsPrefix = "https://";
constexpr std::size_t maxHostLength = 253;
constexpr std::size_t maxLinkLength = 2048;

bool isLowerAlnum (char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool isLinkCharacter (char c) noexcept
{
    return isLowerAlnum (c) || (c >= 'A' && c <= 'Z') || std::string_view ("#%&+,-./:=?@_~").find (c) != std::string_view::npos;
}

char lower (char c) noexcept
{
    return c >= 'A' && c <= 'Z' ? char (c - 'A' + 'a') : c;
}
}

std::string_view originHost (std::string_view origin) noexcept
{
    if (! origin.starts_with (httpsPrefix))
        return {};
    const auto host = origin.substr (httpsPrefix.size());
    if (host.empty() || host.size() > maxHostLength)
        return {};
    if (host.front() == '-' || host.front() == '.' || host.back() == '.')
        return {};
    for (const char c : host)
        if (! isLowerAlnum (c) && c != '-' && c != '.')
            return {};
    return host;
}

bool isLinkOnOrigin (std::string_view link, std::string_view origin) noexcept
{
    if (originHost (origin).empty())
        return false;
    if (link.size() > maxLinkLength || link.size() < origin.size() || ! link.starts_with (httpsPrefix))
        return false;
    for (const char c : link)
        if (! isLinkCharacter (c))
            return false;
    for (std::size_t i = httpsPrefix.size(); i < origin.size(); ++i)
        if (lower (link[i]) != origin[i])
            return false;
    // The host must end where the origin's does: "host@elsewhere" or "host.elsewhere"
    // would name another server.
    return link.size() == origin.size() || std::string_view ("/?#").find (link[origin.size()]) != std::string_view::npos;
}
}
