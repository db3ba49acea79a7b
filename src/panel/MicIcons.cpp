#include "panel/MicIcons.h"

#include "panel/MicArtwork.h"

#include <map>
#include <string>

namespace vantor
{
namespace
{
constexpr std::string_view solidSuffix = "-solid";

const std::map<std::string, const char*, std::less<>>& iconTable()
{
    static const auto table = []
    {
        std::map<std::string, const char*, std::less<>> t;
        for (const auto& art : micArtwork())
            t.emplace (art.name, art.svg);
        return t;
    }();
    return table;
}

// The text with the quoted value of every `name`="..." attribute replaced.
std::string withAttributeValues (std::string_view text, std::string_view name, std::string_view value)
{
    std::string out;
    std::size_t copied = 0;
    for (auto at = text.find (name); at != std::string_view::npos; at = text.find (name, copied))
    {
        const auto open = at + name.size();
        const auto close = open < text.size() ? text.find (text[open], open + 1) : std::string_view::npos;
        if (close == std::string_view::npos)
            break;
        out.append (text.substr (copied, open + 1 - copied)).append (value);
        copied = close;
    }
    return out.append (text.substr (copied));
}

std::string withAllReplaced (std::string_view text, std::string_view from, std::string_view to)
{
    std::string out;
    std::size_t copied = 0;
    for (auto at = text.find (from); at != std::string_view::npos; at = text.find (from, copied))
    {
        out.append (text.substr (copied, at - copied)).append (to);
        copied = at + from.size();
    }
    return out.append (text.substr (copied));
}

std::string solidVariant (std::string_view text)
{
    const auto opaque = withAttributeValues (withAttributeValues (text, "fill-opacity=", "1"), "stroke-opacity=", "1");
    return withAllReplaced (opaque, "#ffffff", "#000000");
}
}

const char* iconSvg (std::string_view name)
{
    const auto& icons = iconTable();
    if (const auto found = icons.find (name); found != icons.end())
        return found->second;

    if (name.size() <= solidSuffix.size() || ! name.ends_with (solidSuffix))
        return nullptr;

    static std::map<std::string, std::string, std::less<>> solids;
    if (const auto found = solids.find (name); found != solids.end())
        return found->second.c_str();

    const auto base = icons.find (name.substr (0, name.size() - solidSuffix.size()));
    if (base == icons.end())
        return nullptr;
    return solids.emplace (std::string (name), solidVariant (base->second)).first->second.c_str();
}
}
