#include "presets/PresetText.h"
#include "presets/BackTexts.h"

#include "toml/Parser.h"
#include "toml/Reader.h"
#include "toml/Writer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vantor
{
namespace
{
namespace toml = quorvane::toml;

bool hasErrors (const std::vector<toml::Diagnostic>& diagnostics)
{
    for (const auto& d : diagnostics)
        if (d.warning == 0)
            return true;
    return false;
}

// The sub-table under key, marked consumed; a present key of another kind is an error.
const toml::Table* subTable (toml::Reader& reader, const char* key, const std::string& path)
{
    const toml::Value* v = reader.take (key, true);
    if (v == nullptr)
        return nullptr;
    if (const auto* t = v->tableIf())
        return t;
    reader.diagnostics.push_back ({ toml::DiagnosticKind::WrongType, 0, path, v->location });
    return nullptr;
}

std::string childPath (const std::string& prefix, const char* key)
{
    std::string path = prefix;
    if (! path.empty())
        path += '.';
    toml::appendKey (path, key);
    return path;
}

void readMic (toml::Reader& r, MicPlacement& m, double* shift)
{
    r.readBool ("on", m.on, true);
    r.readString ("model", m.model, true);
    r.readDecimal ("x", m.x, { -1.5, 1.5 }, true);
    r.readDecimal ("y", m.y, { -1.5, 1.5 }, true);
    r.readDecimal ("distance", m.distance, { 0.001, 2.0 }, true);
    r.readDecimal ("angle", m.angle, { 0.0, 90.0 }, true);
    if (shift != nullptr)
        r.readDecimal ("shift", *shift, { -2.0, 2.0 }, true);
}

std::int32_t snapSlope (std::int64_t s)
{
    return s < 9 ? 6 : s < 18 ? 12 : s < 36 ? 24 : 48;
}
}

std::optional<State> stateFromToml (const char* text, std::size_t length)
{
    const auto parsed = toml::parse (text != nullptr ? text : "", text != nullptr ? length : 0, 0);
    if (! parsed.ok())
        return std::nullopt;
    const toml::Table* document = &parsed.document();

    State state;
    std::string backText = "own";
    std::int64_t lowSlope = 12, highSlope = 12, hornLevel = 0, version = 0;
    std::vector<toml::Diagnostic> diagnostics;

    toml::Reader root (*document, diagnostics, 1, "");
    root.readInteger ("vantor", version, { 1, 1 }, false);
    root.readString ("box", state.box, false);
    root.readString ("back", backText, true);
    root.readString ("speaker", state.speaker, true);
    root.readBool ("wall", state.wall, true);
    root.readString ("cone", state.cone, true);
    root.readString ("room", state.room, true);
    root.readBool ("horn", state.horn, true);
    root.readInteger ("horn_db", hornLevel, { -12, 0 }, true);
    root.readDecimal ("blend", state.blend, { 0.0, 1.0 }, true);
    root.readBool ("align", state.align, true);
    root.readBool ("invert", state.invert, true);

    if (const auto* mic = subTable (root, "mic", "mic"))
    {
        toml::Reader micReader (*mic, diagnostics, 1, "mic");
        if (const auto* a = subTable (micReader, "a", "mic.a"))
        {
            toml::Reader r (*a, diagnostics, 1, "mic.a");
            readMic (r, state.micA, nullptr);
            r.finish();
        }
        if (const auto* b = subTable (micReader, "b", "mic.b"))
        {
            toml::Reader r (*b, diagnostics, 1, "mic.b");
            readMic (r, state.micB, &state.shift);
            r.finish();
        }
        micReader.finish();
    }

    if (const auto* eq = subTable (root, "eq", "eq"))
    {
        toml::Reader r (*eq, diagnostics, 1, "eq");
        r.readBool ("on", state.eq.on, true);
        r.readDecimal ("high_pass", state.eq.highPassHz, { 0.0, 2000.0 }, true);
        r.readDecimal ("low_pass", state.eq.lowPassHz, { 0.0, 24000.0 }, true);
        r.readInteger ("high_pass_slope", highSlope, { 6, 48 }, true);
        r.readInteger ("low_pass_slope", lowSlope, { 6, 48 }, true);
        for (int i = 0; i < 3; ++i)
        {
            const std::string key = "bell" + std::to_string (i + 1);
            const std::string path = childPath ("eq", key.c_str());
            if (const auto* bell = subTable (r, key.c_str(), path))
            {
                auto& band = state.eq.bells[size_t (i)];
                toml::Reader br (*bell, diagnostics, 1, path);
                br.readDecimal ("hz", band.hz, { 20.0, 20000.0 }, true);
                br.readDecimal ("db", band.db, { -24.0, 24.0 }, true);
                br.readDecimal ("q", band.q, { 0.1, 20.0 }, true);
                br.finish();
            }
        }
        r.finish();
    }

    root.finish();

    if (hasErrors (diagnostics) || state.box.empty())
        return std::nullopt;

    state.back = -1;
    for (int b = 0; b < 4; ++b)
        if (backText == backTexts[b + 1])
            state.back = b;
    state.hornDb = double (hornLevel);
    state.eq.highPassSlope = snapSlope (highSlope);
    state.eq.lowPassSlope = snapSlope (lowSlope);
    return state;
}
}
