#include "presets/IrMetadata.h"

#include "presets/PresetText.h"
#include "synth/Description.h"
#include "toml/Parser.h"
#include "toml/Writer.h"

#include <algorithm>
#include <cmath>

namespace vantor
{
namespace
{
bool isUnreserved (unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
        || c == '-' || c == '.' || c == '_' || c == '~';
}

// Text from the setting goes into the link percent-encoded, so that no value can
// add a key ("&", "="), end the fragment ("#") or break the line. The catalogue's
// own names hold nothing that needs it, so normal links read as plain text.
std::string encoded (std::string_view text, bool keepComma)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : text)
    {
        const auto c = static_cast<unsigned char> (ch);
        if (isUnreserved (c) || (keepComma && c == ','))
            out += ch;
        else
        {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

// Whole numbers are rounded half away from zero before they are formatted.
std::string wholeNumber (double value)
{
    return formatTrimmed (0, std::round (value));
}

void appendPair (std::string& link, const char* key, const std::string& value)
{
    if (! link.empty())
        link += '&';
    link += key;
    link += '=';
    link += value;
}

bool sameBand (const BellBand& a, const BellBand& b)
{
    return a.hz == b.hz && a.db == b.db && a.q == b.q;
}

// The preset chunk's text for a setting's preset text, or nothing when no name line
// fits. The TOML reader takes at most maxStringBytes in one string, and maxTextBytes
// both in the text and in the canonical text it could write back. A description grows
// with the setting's own texts (a 64 KiB cone name gives a longer one), so the name is
// cut to the whole characters that fit all three.
std::string presetChunkText (const std::string& name, const std::string& text)
{
    namespace toml = quorvane::toml;
    const auto parsed = toml::parse (text, 0);
    if (! parsed.ok())
        return {};
    toml::Table document = parsed.document();
    document.insert ("name", toml::Value::makeString ({}));
    toml::SizeCheck canonical;
    toml::checkTable (canonical, document, 0, 0);
    const std::uint64_t frame = presetNameLine ({}).size() + 2; // the quotes, the blank line
    if (canonical.failed || canonical.size > toml::maxTextBytes || text.size() + frame > toml::maxTextBytes)
        return {};
    // Each byte of the escaped name adds one to both texts.
    const std::uint64_t room = std::min (toml::maxTextBytes - canonical.size, toml::maxTextBytes - text.size() - frame);

    std::size_t kept = 0, escaped = 0;
    while (kept < name.size())
    {
        std::size_t end = kept + 1; // past the character's continuation bytes
        while (end < name.size() && (static_cast<unsigned char> (name[end]) & 0xC0) == 0x80)
            ++end;
        std::string character;
        for (std::size_t i = kept; i < end; ++i)
            toml::appendEscaped (character, static_cast<unsigned char> (name[i]));
        if (end > toml::maxStringBytes || escaped + character.size() > room)
            break;
        escaped += character.size();
        kept = end;
    }
    return presetNameLine (name.substr (0, kept)) + "\n\n" + text;
}
}

std::string placementParam (const MicPlacement& p)
{
    // The model is one of five comma-separated parts: its own commas are encoded too.
    std::string text = p.model.empty() ? std::string ("own") : encoded (p.model, false);
    text += ',' + formatTrimmed (3, p.x);
    text += ',' + formatTrimmed (3, p.y);
    text += ',' + formatTrimmed (1, p.distance * 100.0);
    text += ',' + formatTrimmed (1, p.angle);
    return text;
}

void appendFilterParam (std::string& link, std::string_view key, std::int32_t slope, double hz)
{
    if (hz == 0.0 && slope == 12)
        return;
    link += '&';
    link += key;
    link += '=';
    link += wholeNumber (hz);
    link += ',';
    link += std::to_string (slope);
}

std::string boxText (const std::string& box)
{
    const int index = cabinetIndex (box);
    if (index < 0)
        return box;
    const std::string label = layoutLabel (index);
    for (const auto& group : currentCatalogue().layoutGroups)
        for (const auto& id : group)
        {
            const int other = cabinetIndex (id);
            if (other < 0 || layoutLabel (other) != label)
                continue;
            return id == box ? label : box;
        }
    return box;
}

std::string shareFragment (const State& s)
{
    static const char* const backs[] = { "own", "closed", "ported", "open", "half" };
    std::string link;
    appendPair (link, "cab", "1");
    appendPair (link, "box", encoded (boxText (s.box), true));
    appendPair (link, "back", backs[(s.back < -1 ? -1 : s.back > 3 ? 3 : s.back) + 1]);
    if (! s.speaker.empty())
        appendPair (link, "speaker", encoded (s.speaker, true));
    if (s.wall)
        appendPair (link, "wall", "1");
    if (! s.cone.empty())
        appendPair (link, "cone", encoded (s.cone, true));
    if (! s.room.empty())
        appendPair (link, "room", encoded (s.room, true));
    appendPair (link, "horn", s.horn ? wholeNumber (s.hornDb) : std::string ("off"));
    if (s.micA.on)
        appendPair (link, "a", placementParam (s.micA));
    if (s.micB.on)
        appendPair (link, "b", placementParam (s.micB));
    appendPair (link, "blend", formatTrimmed (3, s.blend));
    appendPair (link, "align", s.align ? "1" : "0");
    appendPair (link, "invert", s.invert ? "1" : "0");
    appendPair (link, "shift", formatTrimmed (3, s.shift));

    if (! isFlatEq (s.eq))
    {
        const EqBlock flat;
        appendPair (link, "eq", s.eq.on ? "1" : "0");
        appendFilterParam (link, "hpf", s.eq.highPassSlope, s.eq.highPassHz);
        appendFilterParam (link, "lpf", s.eq.lowPassSlope, s.eq.lowPassHz);
        for (size_t i = 0; i < 3; ++i)
        {
            const auto& band = s.eq.bells[i];
            if (sameBand (band, flat.bells[i]))
                continue;
            const std::string key = "bell" + std::to_string (i + 1);
            appendPair (link, key.c_str(),
                        wholeNumber (band.hz) + "," + formatTrimmed (1, band.db) + "," + formatTrimmed (2, band.q));
        }
    }
    return link;
}

std::string shareLink (const State& state)
{
    return std::string (productPage) + "#" + shareFragment (state);
}

std::string presetNameLine (const std::string& name)
{
    std::string line = "name = \"";
    for (char c : name)
        quorvane::toml::appendEscaped (line, static_cast<unsigned char> (c));
    line += '"';
    return line;
}

WavMetadata wavMetadata (const State& state, const PresetSelection& selection, const PanelCatalogue* catalogue)
{
    const CatalogueScope scope (catalogue);
    const std::string text = stateToToml (state);

    WavMetadata meta;
    meta.name = (selection.stepKind != 0 && ! text.empty() && text == selection.baseline)
                    ? selection.name
                    : describeState (state);
    meta.artist = makerName;
    meta.software = std::string (productName) + " " + productVersion;
    meta.comment = shareLink (state);
    // A setting without preset text gets no preset chunk rather than a bare name line.
    if (! text.empty())
        meta.presetText = presetChunkText (meta.name, text);
    return meta;
}
}
