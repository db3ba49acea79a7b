/*
 * Records what the preset operations do to their host and dialogs, so that tests can inspect it
 * afterwards. The fake host hands out references to its own selection, name and baseline, which
 * the store changes in place, and counts state loads and header refreshes. The fake dialogs keep
 * the warnings and hold back the answer to a name question until a test gives it. StoreWorld joins
 * both to a real store whose presets folder lies in a temporary home.
 */
#pragma once

// A stand-in main window and dialogs for the preset operations, with a temporary home.

#include "presets/PresetStore.h"
#include "presets/PresetText.h"

#include "support/JuceFiles.h"
#include "support/TempFolders.h"

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace preset_testing
{
namespace fs = std::filesystem;
using quorvane::appkit::presetmenu::Step;
using testing_support::pathOf;

struct FakeHost : vantor::app::PresetHost
{
    vantor::State state = vantor::defaultState();
    Step step;
    juce::String name;
    std::string baseline;
    int applies = 0;
    int refreshes = 0;

    const vantor::State& currentState() const override { return state; }
    void applyState (const vantor::State& s) override
    {
        state = s;
        ++applies;
    }
    const vantor::PanelCatalogue* catalogue() const override { return &vantor::panelCatalogue(); }
    Step& presetStep() override { return step; }
    juce::String& presetName() override { return name; }
    std::string& presetBaseline() override { return baseline; }
    void refreshHeader() override { ++refreshes; }
};

struct FakeDialogs : vantor::app::PresetDialogs
{
    std::vector<std::pair<juce::String, juce::String>> warnings;
    std::vector<juce::String> asked;
    std::function<void (int, const juce::String&)> pending;
    std::vector<juce::File> revealed;
    bool revealWorks = true;

    void warn (const juce::String& title, const juce::String& message) override { warnings.emplace_back (title, message); }
    void askPresetName (const juce::String& initial, std::function<void (int, const juce::String&)> done) override
    {
        asked.push_back (initial);
        pending = std::move (done);
    }
    bool revealFolder (const juce::File& folder) override
    {
        revealed.push_back (folder);
        return revealWorks;
    }

    // A question must be open, since calling an empty std::function throws. The callback is moved
    // out and the slot cleared before the call, so a new question asked from inside the callback
    // is kept.
    void answer (int result, const juce::String& typed)
    {
        auto done = std::move (pending);
        pending = nullptr;
        done (result, typed);
    }
};

inline juce::String utf8 (const std::string& s)
{
    return juce::String::fromUTF8 (s.data(), (int) s.size());
}

// A user preset file's text: an optional name line, then the State's preset text.
inline std::string presetFile (const std::string& nameLine, const vantor::State& s)
{
    return nameLine + vantor::stateToToml (s);
}

// A valid State that differs from the Default setting.
inline vantor::State otherState (double blend)
{
    auto s = vantor::defaultState();
    s.blend = blend;
    return s;
}

// Member order matters: the temporary home comes before the store and the folder path, and the
// host and dialogs before the store that is given them. Destruction runs the other way round.
struct StoreWorld
{
    testing_support::TempHome tmp;
    FakeHost host;
    FakeDialogs dialogs;
    vantor::app::PresetStore store { host, dialogs };
    fs::path folder = pathOf (vantor::app::userPresetsFolder());

    void write (const std::string& file, const std::string& text) const { testing_support::writeFile (folder / file, text); }
};
}
