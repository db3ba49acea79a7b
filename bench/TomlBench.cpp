#include "presets/PresetText.h"
#include "synth/State.h"
#include "toml/Parser.h"
#include "toml/Writer.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
using namespace quorvane::toml;

// The preset text of the Default setting, as the preset writer produces it.
const std::string defaultPresetText = vantor::stateToToml (vantor::defaultState());

// A document of just under 1 MiB in canonical form (so it also writes within the
// limit): many sections of preset-like keys, strings, arrays and inline tables.
const std::string& largeDocument()
{
    static const std::string text = [] {
        std::string t;
        for (int i = 0;; ++i)
        {
            std::string section = "\n[preset" + std::to_string (i) + "]\n";
            section += "name = \"Preset number " + std::to_string (i) + " \xC2\xB7 warm \\\"vintage\\\" tone\"\n";
            section += "vantor = 1\nbox = \"4x10-classic\"\nhorn_db = -" + std::to_string (i % 12) + "\n";
            section += "blend = 0." + std::to_string (100 + i % 900) + "\nalign = true\n";
            section += "curve = [0.125, -0.250, 0.375, 1.500, 2.625, -3.750]\n";
            section += "tags = [\"bass\", \"ported\", \"studio\"]\n";
            section += "mic = { model = \"md421\", x = -0.300, y = 0.000, on = true }\n";
            if (t.size() + section.size() > 1048576 - 64)
                break;
            t += section;
        }
        return t.substr (1);
    }();
    return text;
}

void parseText (benchmark::State& state, const std::string& text)
{
    for (auto _ : state)
    {
        auto result = parse (text);
        if (! result.ok())
        {
            state.SkipWithError ("document did not parse");
            break;
        }
        benchmark::DoNotOptimize (result);
    }
    state.SetBytesProcessed (static_cast<std::int64_t> (state.iterations() * text.size()));
}

void writeText (benchmark::State& state, const std::string& text)
{
    const auto result = parse (text);
    if (! result.ok())
    {
        state.SkipWithError ("document did not parse");
        return;
    }
    std::size_t written = 0;
    for (auto _ : state)
    {
        auto out = toText (result.document());
        written = out.size();
        benchmark::DoNotOptimize (out);
    }
    if (written == 0)
        state.SkipWithError ("document did not write");
    state.SetBytesProcessed (static_cast<std::int64_t> (state.iterations() * written));
}

void BM_TomlParseDefaultPreset (benchmark::State& state) { parseText (state, defaultPresetText); }
void BM_TomlWriteDefaultPreset (benchmark::State& state) { writeText (state, defaultPresetText); }
void BM_TomlParse1MiB (benchmark::State& state) { parseText (state, largeDocument()); }
void BM_TomlWrite1MiB (benchmark::State& state) { writeText (state, largeDocument()); }
} // namespace

BENCHMARK (BM_TomlParseDefaultPreset);
BENCHMARK (BM_TomlWriteDefaultPreset);
BENCHMARK (BM_TomlParse1MiB)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_TomlWrite1MiB)->Unit (benchmark::kMillisecond);
