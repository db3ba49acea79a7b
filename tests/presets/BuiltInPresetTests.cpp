#include "presets/PresetText.h"
#include "support/ProjectPaths.h"
#include "synth/Catalogue.h"

#include "CabData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

using namespace vantor;

namespace
{
struct PresetFile
{
    std::string fileName;
    std::string text;
};

std::vector<PresetFile> presetFiles()
{
    std::vector<PresetFile> presets;
    for (int i = 0; i < CabData::namedResourceListSize; ++i)
    {
        const std::string file = CabData::originalFilenames[i];
        if (file.size() < 5 || file.compare (file.size() - 5, 5, ".toml") != 0)
            continue;
        int size = 0;
        const char* data = CabData::getNamedResource (CabData::namedResourceList[i], size);
        presets.push_back ({ file, std::string (data, size_t (size)) });
    }
    return presets;
}

std::string withoutFirstLines (const std::string& text, int count)
{
    size_t at = 0;
    for (int i = 0; i < count; ++i)
        at = text.find ('\n', at) + 1;
    return text.substr (at);
}

// What the preset store checks before a preset is used: a known box and models.
bool knownToCatalogue (const State& s)
{
    const auto& mics = currentCatalogue().micIds;
    const auto knownMic = [&mics] (const MicPlacement& m) {
        return m.model.empty() || std::find (mics.begin(), mics.end(), m.model) != mics.end();
    };
    return cabinetIndex (s.box) >= 0 && knownMic (s.micA) && knownMic (s.micB);
}
}

TEST (BuiltInPresetFiles, MatchTheirGeneratingScript)
{
    // The files are generated from one table; a hand edit of either side shows here.
    const std::string source = testing_support::sourcePath ("");
    const std::string command = "python3 \"" + source + "/tools/make_presets.py\" --check \"" + source + "/src/data\"";
    EXPECT_EQ (std::system (command.c_str()), 0);
}

TEST (BuiltInPresets, EachReadsValidatesAndWritesBackItsOwnText)
{
    const CatalogueScope scope (nullptr);
    const auto presets = presetFiles();
    ASSERT_EQ (presets.size(), 40u);
    int withoutShift = 0;
    for (const auto& p : presets)
    {
        SCOPED_TRACE (p.fileName);
        EXPECT_EQ (p.text.rfind ("name = \"", 0), 0u);
        EXPECT_NE (p.text.find ("\nstyle = \""), std::string::npos);
        const auto state = stateFromToml (p.text.data(), p.text.size());
        ASSERT_TRUE (state.has_value());
        EXPECT_TRUE (knownToCatalogue (*state));
        EXPECT_TRUE (state->align && ! state->invert && state->speaker.empty() && ! state->wall);
        EXPECT_TRUE (isFlatEq (state->eq));

        std::string expected = withoutFirstLines (p.text, 2);
        if (expected.find ("\nshift = ") == std::string::npos)
        {
            expected += "shift = 0.000\n";
            ++withoutShift;
        }
        EXPECT_EQ (stateToToml (*state), expected);
    }
    EXPECT_EQ (withoutShift, 3);
}

namespace
{
std::string formatG17 (double v)
{
    char buffer[40];
    std::snprintf (buffer, sizeof (buffer), "%.17g", v); // the test runs in the "C" locale
    return buffer;
}

std::string quoted (const std::string& s)
{
    std::string out = "\"";
    for (char c : s)
    {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// The value a preset key holds in the State read from it, in the helper's notation.
std::map<std::string, std::string> stateValues (const State& s, const std::string& backText)
{
    std::map<std::string, std::string> v;
    const auto b = [] (bool x) { return std::string ("bool ") + (x ? "true" : "false"); };
    const auto f = [] (double x) { return "float " + formatG17 (x); };
    v["vantor"] = "int 1";
    v["box"] = "str " + quoted (s.box);
    v["back"] = "str " + quoted (backText);
    v["horn"] = b (s.horn);
    v["horn_db"] = "int " + std::to_string (long (s.hornDb));
    v["blend"] = f (s.blend);
    v["align"] = b (s.align);
    v["invert"] = b (s.invert);
    for (auto [name, m] : { std::pair { "mic.a.", &s.micA }, std::pair { "mic.b.", &s.micB } })
    {
        const std::string p = name;
        v[p + "on"] = b (m->on);
        v[p + "model"] = "str " + quoted (m->model);
        v[p + "x"] = f (m->x);
        v[p + "y"] = f (m->y);
        v[p + "distance"] = f (m->distance);
        v[p + "angle"] = f (m->angle);
    }
    v["mic.b.shift"] = f (s.shift);
    return v;
}
}

TEST (BuiltInPresets, StandardTomlParserReadsTheSameValues)
{
    struct Text
    {
        std::string label;
        std::string text;
    };
    std::vector<Text> texts;
    texts.push_back ({ "Default", stateToToml (defaultState()) });
    for (const auto& p : presetFiles())
        texts.push_back ({ p.fileName, p.text });

    const auto folder = std::filesystem::temp_directory_path() / ("loftwright-tomllib-" + std::to_string (::getpid()));
    std::filesystem::create_directories (folder);
    std::string command = "python3 \"" + testing_support::sourcePath ("tests/presets/toml_values.py") + "\"";
    for (size_t i = 0; i < texts.size(); ++i)
    {
        const auto path = folder / (std::to_string (i) + ".toml");
        std::ofstream (path, std::ios::binary) << texts[i].text;
        command += " \"" + path.string() + "\"";
    }

    std::string output;
    if (FILE* pipe = ::popen (command.c_str(), "r"))
    {
        char buffer[4096];
        size_t n;
        while ((n = std::fread (buffer, 1, sizeof (buffer), pipe)) > 0)
            output.append (buffer, n);
        EXPECT_EQ (::pclose (pipe), 0);
    }
    std::error_code ec;
    std::filesystem::remove_all (folder, ec);

    std::vector<std::map<std::string, std::string>> parsed (texts.size());
    std::istringstream lines (output);
    std::string line;
    while (std::getline (lines, line))
    {
        std::istringstream fields (line);
        size_t index = 0;
        std::string key;
        fields >> index >> key;
        std::string rest;
        std::getline (fields, rest);
        ASSERT_LT (index, texts.size()) << line;
        parsed[index][key] = rest.empty() ? rest : rest.substr (1);
    }

    for (size_t i = 0; i < texts.size(); ++i)
    {
        SCOPED_TRACE (texts[i].label);
        auto values = parsed[i];
        ASSERT_EQ (values.count ("!"), 0u) << values["!"];
        const auto state = stateFromToml (texts[i].text.data(), texts[i].text.size());
        ASSERT_TRUE (state.has_value());
        const char* backs[] = { "own", "closed", "ported", "open", "half" };
        auto expected = stateValues (*state, backs[state->back + 1]);
        if (texts[i].text.find ("\nshift = ") == std::string::npos)
            expected.erase ("mic.b.shift"); // three presets leave it to the default
        if (i > 0)
        {
            EXPECT_EQ (values["name"].rfind ("str \"", 0), 0u);
            EXPECT_EQ (values["style"].rfind ("str \"", 0), 0u);
            values.erase ("name");
            values.erase ("style");
        }
        EXPECT_EQ (values, expected);
    }
}
