#include "synth/CabinetDefinitions.h"

#include "CabData.h"

#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace vantor::synth
{
namespace
{
bool isBlank (char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string trimSpaces (std::string_view text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && text[begin] == ' ')
        ++begin;
    while (end > begin && text[end - 1] == ' ')
        --end;
    return std::string (text.substr (begin, end - begin));
}

struct OptionOverlay
{
    std::string option;
    std::string target;
    const Section* section;
};

bool optionOverlay (const Section& section, OptionOverlay& overlay)
{
    constexpr std::string_view prefix = "option ";
    const std::string_view name = section.name;
    if (name.substr (0, prefix.size()) != prefix)
        return false;
    const auto colon = name.find (':');
    if (colon == std::string_view::npos)
        return false;
    overlay.option = trimSpaces (name.substr (prefix.size(), colon - prefix.size()));
    overlay.target = trimSpaces (name.substr (colon + 1));
    overlay.section = &section;
    return true;
}

// A section's resolution depends only on its name and depth, so one resolution keeps
// each result: an inherit list that names the same sections over and over would
// otherwise be resolved anew on every path, exponentially in the depth.
using ResolvedSections = std::map<std::pair<std::string, int>, KeyMap>;

const KeyMap& resolveOnce (const Definitions& definitions, const std::string& name, int depth,
                           ResolvedSections& resolved)
{
    const auto slot = std::make_pair (name, depth);
    if (const auto found = resolved.find (slot); found != resolved.end())
        return found->second;

    KeyMap result;
    for (const auto& section : definitions.sections)
    {
        if (section.name != name)
            continue;
        std::string inherit;
        if (const auto found = section.keys.find ("inherit"); found != section.keys.end())
            inherit = found->second;
        inherit += ',';

        size_t start = 0;
        for (auto comma = inherit.find (','); comma != std::string::npos;
             start = comma + 1, comma = inherit.find (',', start))
        {
            const std::string piece = trimSpaces (std::string_view (inherit).substr (start, comma - start));
            if (depth > 7 || piece.empty())
                continue;
            for (const auto& [key, value] : resolveOnce (definitions, piece, depth + 1, resolved))
                result[key] = value;
        }
        for (const auto& [key, value] : section.keys)
            result[key] = value;
    }
    return resolved[slot] = std::move (result);
}
}

std::string trim (std::string_view text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && isBlank (text[begin]))
        ++begin;
    while (end > begin && isBlank (text[end - 1]))
        --end;
    return std::string (text.substr (begin, end - begin));
}

Definitions parseDefinitions (std::string_view text, const std::vector<std::string>& activeOptions)
{
    Definitions parsed;
    size_t start = 0;
    while (start <= text.size())
    {
        auto newline = text.find ('\n', start);
        if (newline == std::string_view::npos)
            newline = text.size();
        std::string_view line = text.substr (start, newline - start);
        start = newline + 1;

        // "#" starts a comment anywhere, so a value can never hold one.
        if (const auto hash = line.find ('#'); hash != std::string_view::npos)
            line = line.substr (0, hash);
        const std::string content = trim (line);
        if (content.empty())
            continue;

        if (content.front() == '[' && content.back() == ']' && content.size() >= 2)
        {
            parsed.sections.push_back ({ trim (std::string_view (content).substr (1, content.size() - 2)), {} });
            continue;
        }

        const auto equals = content.find ('=');
        if (equals == std::string::npos || parsed.sections.empty())
            continue;
        const std::string_view view (content);
        parsed.sections.back().keys[trim (view.substr (0, equals))] = trim (view.substr (equals + 1));
    }

    // Option overlays leave the list; the active ones are applied in text order first.
    std::vector<OptionOverlay> overlays;
    std::vector<Section> plain;
    for (const auto& section : parsed.sections)
    {
        OptionOverlay overlay;
        if (! optionOverlay (section, overlay))
            plain.push_back (section);
        else
            overlays.push_back (overlay);
    }
    for (const auto& overlay : overlays)
    {
        bool active = false;
        for (const auto& option : activeOptions)
            active = active || option == overlay.option;
        if (! active)
            continue;
        for (auto& section : plain)
            if (section.name == overlay.target)
                for (const auto& [key, value] : overlay.section->keys)
                    if (key != "label")
                        section.keys[key] = value;
    }
    parsed.sections = std::move (plain);
    return parsed;
}

KeyMap resolveSection (const Definitions& definitions, const std::string& name, int depth)
{
    ResolvedSections resolved;
    return resolveOnce (definitions, name, depth, resolved);
}

std::string_view builtInDefinitionsText()
{
    return std::string_view (CabData::cabinets_txt, static_cast<size_t> (CabData::cabinets_txtSize));
}

const Definitions& loadDefinitions()
{
    struct Cache
    {
        std::mutex lock;
        std::vector<std::string> activeOptions; // the application never sets one
        std::map<std::string, std::unique_ptr<Definitions>> parsed;
    };
    static Cache cache;

    std::lock_guard<std::mutex> guard (cache.lock);
    std::string key;
    for (const auto& option : cache.activeOptions)
        key += "\n" + option;
    auto& entry = cache.parsed[key];
    if (entry == nullptr)
        entry = std::make_unique<Definitions> (parseDefinitions (builtInDefinitionsText(), cache.activeOptions));
    return *entry;
}
}
