#include "app/InputChoice.h"

#include "panel/Look.h"

#include <gtest/gtest.h>

#include <map>

using namespace vantor::app;

TEST (InputChoice, ParsesOneChannelOrAPairOfOneOrTwoDigitsFromOneTo64)
{
    struct Case
    {
        const char* text;
        std::optional<InputChoice> choice;
    };
    const Case cases[] = {
        { "3", InputChoice { 0, 2, 0 } },
        { "64", InputChoice { 0, 63, 0 } },
        { "01", InputChoice { 0, 0, 0 } },
        { "3+4", InputChoice { 1, 2, 3 } },
        { "3/4", InputChoice { 2, 2, 3 } },
        { "64/1", InputChoice { 2, 63, 0 } },
        { "65", std::nullopt },
        { "0", std::nullopt },
        { "003", std::nullopt },
        { "", std::nullopt },
        { " 3", std::nullopt },
        { "3+", std::nullopt },
        { "+4", std::nullopt },
        { "3+0", std::nullopt },
        { "3+4+5", std::nullopt },
        { "-3", std::nullopt },
        { "3a", std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (parseInputChoice (c.text), c.choice);
    }
}

TEST (InputChoice, WhatIsRememberedPerDeviceReadsBackAsTheSameChoice)
{
    std::map<juce::String, juce::String> stored;
    const InputMemory memory { [&] (const juce::String& key) { return stored[key]; },
                               [&] (const juce::String& key, const juce::String& text) { stored[key] = text; } };
    rememberInput (memory, "Fake In A", { 0, 4, 0 });
    rememberInput (memory, "Fake In B", { 1, 2, 3 });
    rememberInput (memory, "Fake In C", { 2, 62, 63 });
    EXPECT_EQ (stored["inputOf Fake In A"], "5");
    EXPECT_EQ (stored["inputOf Fake In B"], "3+4");
    EXPECT_EQ (stored["inputOf Fake In C"], "63/64");
    EXPECT_EQ (parseInputChoice (memory.recall ("inputOf Fake In C")), (InputChoice { 2, 62, 63 }));

    rememberInput (InputMemory { memory.recall, {} }, "Fake In A", { 0, 9, 0 }); // no store hook: nothing
    EXPECT_EQ (stored["inputOf Fake In A"], "5");
}

TEST (InputChoice, ARememberedChannelTheDeviceCannotGiveFallsBackToItsLowestActiveOne)
{
    struct Case
    {
        const char* name;
        std::optional<InputChoice> remembered;
        std::uint64_t active;
        int selected;
    };
    const Case cases[] = {
        { "remembered and active", InputChoice { 0, 3, 0 }, 0b1111, 3 },
        { "remembered but inactive", InputChoice { 0, 3, 0 }, 0b0110, 1 },
        { "pair, both active", InputChoice { 1, 2, 3 }, 0b1100, 2 },
        { "pair, second inactive", InputChoice { 2, 2, 3 }, 0b0110, 1 },
        { "nothing remembered", std::nullopt, 0b1000, 3 },
        { "no active channel", InputChoice { 0, 3, 0 }, 0, 0 },
        { "channel 63", InputChoice { 0, 63, 0 }, std::uint64_t { 1 } << 63, 63 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (selectedChannel (c.remembered, c.active), c.selected);
    }
}

TEST (InputChoice, TheInputListTakesTheApplicationsColoursAndTrackedText)
{
    const auto s = inputStyle();
    const auto& l = vantor::look();
    const juce::Colour expected[] = { l.nearBlack, l.dimmerText, l.dimText, l.orange, l.dark, l.darkest, l.violet, l.orange };
    const juce::Colour got[] = { s.background, s.title, s.label, s.accent, s.selectedFill, s.meterTrack, s.meterFill, s.meterHot };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (got[i], expected[i]) << i;
    EXPECT_EQ (s.meterFloorDb, -60.0f);
    EXPECT_EQ (s.hotDb, -3.0f);
    const auto font = s.font (13.0f);
    EXPECT_FLOAT_EQ (s.textWidth ("IN 12", font), l.measure ("IN 12", font, 0.06f));
}
