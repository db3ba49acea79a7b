#pragma once

// A header over a compare history of one number and preset callbacks that record what
// reaches them, for the header's tests.

#include "app/Header.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace header_testing
{
using quorvane::appkit::CompareHistory;
using quorvane::appkit::presetmenu::Input;
using quorvane::appkit::presetmenu::Step;
using vantor::app::Header;

// Two styles with two factory presets each, the second style listed first in the
// factory list; two user presets.
inline Input sampleInput()
{
    Input in;
    in.styles = { "BLUES", "ROCK" };
    in.builtIns = { { 1, "Arena" }, { 0, "Porch" }, { 1, "Stack" }, { 0, "Tavern" } };
    in.userNames = { "Mellow", "Tight" };
    in.current = { 1, -1 };
    in.currentName = "Default Bass Preset";
    in.title = "Bass Presets";
    in.defaultLabel = "Default Bass Preset";
    return in;
}

// What the preset callbacks were asked to do.
struct PresetCalls
{
    Input input = sampleInput();
    int inputs = 0;
    std::vector<Step> steps;
    int savesAs = 0;
    int deletes = 0;
    int reverts = 0;
    int folders = 0;

    Header::Presets callbacks()
    {
        return { [this] {
                    ++inputs;
                    return input;
                },
                 [this] (const Step& s) { steps.push_back (s); },
                 [this] { ++savesAs; },
                 [this] { ++deletes; },
                 [this] { ++reverts; },
                 [this] { ++folders; } };
    }
};

// The live setting is one number.
struct LiveNumber
{
    int value = 0;
    CompareHistory history { 4, 64, 12, [this] { return snapshot (value); },
                             [this] (const juce::ValueTree& t) { value = int (t.getProperty ("v")); } };

    static juce::ValueTree snapshot (int v)
    {
        juce::ValueTree t ("S");
        t.setProperty ("v", v, nullptr);
        return t;
    }

    // An edit the debounce records as an undo step of the playing register.
    void edit (int v)
    {
        value = v;
        for (int i = 0; i < 13; ++i)
            history.tick();
    }
};

class HeaderTest : public ::testing::Test
{
protected:
    std::unique_ptr<Header> makeHeader (bool offerFullScreen = true)
    {
        auto h = std::make_unique<Header> (live.history, presets.callbacks(),
                                           Header::Toolbar { &checker, "Standalone", offerFullScreen });
        h->setSize (960, Header::fullHeight);
        return h;
    }

    // The running version 0.6.2; the latest release it remembers lives in `settings`.
    quorvane::appkit::UpdateChecker::Config checkerConfig()
    {
        quorvane::appkit::UpdateChecker::Config c;
        c.slug = "bass-loftwright";
        c.version = "0.6.2";
        c.lastSeenKey = "updateLastSeenLatest";
        c.lastCheckKey = "updateLastCheckEpoch";
        c.settings = [this] { return &settings; };
        return c;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    juce::TemporaryFile settingsFile { ".settings" };
    juce::PropertiesFile settings { settingsFile.getFile(), juce::PropertiesFile::Options() };
    quorvane::appkit::UpdateChecker checker { checkerConfig() };
    LiveNumber live;
    PresetCalls presets;
};
}
