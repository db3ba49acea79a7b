#include "app/PresetPopup.h"

#include "HeaderFixture.h"

#include <gtest/gtest.h>

using namespace header_testing;
using quorvane::appkit::presetmenu::Item;
namespace popup = vantor::app::presetpopup;

namespace
{
// An entry as "<kind><id>[x]<text>", x when ticked and "-" before it when disabled;
// submenus list their children in braces.
std::string outline (const std::vector<Item>& items)
{
    std::string text;
    for (const auto& item : items)
    {
        if (! text.empty())
            text += " | ";
        switch (item.kind)
        {
            case Item::separator: text += "---"; continue;
            case Item::sectionHeader: text += "#" + item.text; continue;
            case Item::submenu: text += ">"; break;
            default: text += std::to_string (item.id); break;
        }
        if (! item.enabled)
            text += "-";
        if (item.ticked)
            text += "x";
        text += item.text;
        if (item.kind == Item::submenu)
            text += " { " + outline (item.children) + " }";
    }
    return text;
}

const std::string tail = " | --- | 5-Revert to \"Default Bass Preset\" | 2Save as... | 3-Delete \"Default Bass Preset\""
                         " | 4Show the presets folder";
}

TEST (PresetPopup, EntriesWithDefaultCurrent)
{
    EXPECT_EQ (outline (popup::items (sampleInput())),
               "#Bass Presets | 1xDefault Bass Preset | --- | #Factory"
               " | >BLUES { 101Porch | 103Tavern } | >ROCK { 100Arena | 102Stack } | ---"
               " | >User { 100000Mellow | 100001Tight }"
                   + tail);

    auto modified = sampleInput();
    modified.modified = true;
    const auto items = popup::items (modified);
    const auto revert = items[items.size() - 4];
    EXPECT_EQ (revert.id, popup::revertId);
    EXPECT_TRUE (revert.enabled);
}

TEST (PresetPopup, EntriesWithAFactoryOrAUserPresetCurrent)
{
    auto in = sampleInput();
    in.current = { 2, 2 };
    in.currentName = "Stack";
    EXPECT_EQ (outline (popup::items (in)),
               "#Bass Presets | 1Default Bass Preset | --- | #Factory"
               " | >BLUES { 101Porch | 103Tavern } | >xROCK { 100Arena | 102xStack } | ---"
               " | >User { 100000Mellow | 100001Tight } | ---"
               " | 5-Revert to \"Stack\" | 2Save as... | 3-Delete \"Stack\" | 4Show the presets folder");

    // A user preset is known by its name; it can be deleted while it is listed.
    in.current = { 3, -1 };
    in.currentName = "Tight";
    in.modified = true;
    EXPECT_EQ (outline (popup::items (in)),
               "#Bass Presets | 1Default Bass Preset | --- | #Factory"
               " | >BLUES { 101Porch | 103Tavern } | >ROCK { 100Arena | 102Stack } | ---"
               " | >xUser { 100000Mellow | 100001xTight } | ---"
               " | 5Revert to \"Tight\" | 2Save as... | 3Delete \"Tight\" | 4Show the presets folder");

    in.userNames = { "Mellow" }; // its file went away
    const auto items = popup::items (in);
    const auto& remove = items[items.size() - 2];
    EXPECT_EQ (remove.id, popup::deleteId);
    EXPECT_EQ (remove.text, "Delete \"Tight\"");
    EXPECT_FALSE (remove.enabled);
}

TEST (PresetPopup, EmptyListsShowPlaceholdersAndNothingChosenNamesNothing)
{
    Input in; // nothing chosen, no title, no presets
    EXPECT_EQ (outline (popup::items (in)),
               "1Default | --- | #Factory | -1-(none yet) | --- | >User { -1-(none saved yet) } | ---"
               " | 5-Revert | 2Save as... | 3-Delete | 4Show the presets folder");

    // A style without presets gives an empty submenu.
    in.styles = { "METAL" };
    EXPECT_EQ (outline (popup::items (in)).substr (0, 34), "1Default | --- | #Factory | >METAL");
    EXPECT_TRUE (popup::items (in)[3].children.empty());
}

TEST (PresetPopup, BecomesAToolkitMenu)
{
    juce::ScopedJuceInitialiser_GUI gui;
    juce::LookAndFeel_V4 look;
    auto in = sampleInput();
    in.currentName = in.defaultLabel = "Grundton \xc3\xa4"; // texts are UTF-8
    const auto menu = popup::toPopupMenu (popup::items (in), &look);

    std::vector<std::string> seen;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        std::string line = item.isSeparator ? "---" : item.text.toStdString();
        line += "/" + std::to_string (item.itemID) + (item.isEnabled ? "" : "-") + (item.isTicked ? "x" : "")
              + (item.isSectionHeader ? "#" : "");
        if (item.subMenu != nullptr)
            line += "{" + std::to_string (item.subMenu->getNumItems()) + "}";
        seen.push_back (line);
    }
    EXPECT_EQ (seen, (std::vector<std::string> { "Bass Presets/0#", "Grundton \xc3\xa4/1x", "---/0", "Factory/0#",
                                                  "BLUES/0{2}", "ROCK/0{2}", "---/0", "User/0{2}", "---/0",
                                                  "Revert to \"Grundton \xc3\xa4\"/5-", "Save as.../2",
                                                  "Delete \"Grundton \xc3\xa4\"/3-", "Show the presets folder/4" }));
}

TEST (PresetPopup, AChoiceIsTheSamePresetInTheListAsItIsNow)
{
    using Names = std::vector<std::string>;
    struct Case
    {
        const char* what;
        Step chosen;
        Names shown;
        Names now;
        std::optional<Step> expected;
    };
    const Names mt { "Mellow", "Tight" };
    for (const auto& c : {
             Case { "unchanged", { 3, 1 }, mt, mt, Step { 3, 1 } },
             Case { "one added before", { 3, 1 }, mt, { "Added", "Mellow", "Tight" }, Step { 3, 2 } },
             Case { "the chosen one gone", { 3, 0 }, mt, { "Tight" }, std::nullopt },
             Case { "second of equal names", { 3, 2 }, { "Dup", "X", "Dup" }, { "A", "Dup", "Dup" }, Step { 3, 2 } },
             Case { "one of equal names gone", { 3, 2 }, { "Dup", "X", "Dup" }, { "Dup" }, std::nullopt },
             Case { "index outside the list shown", { 3, 2 }, mt, mt, std::nullopt },
             Case { "negative index", { 3, -1 }, mt, mt, std::nullopt },
             Case { "factory presets stay", { 2, 7 }, mt, {}, Step { 2, 7 } },
             Case { "Default stays", { 1, -1 }, mt, {}, Step { 1, -1 } },
         })
    {
        SCOPED_TRACE (c.what);
        const auto got = popup::sameChoiceNow (c.chosen, c.shown, c.now);
        ASSERT_EQ (got.has_value(), c.expected.has_value());
        if (got)
        {
            EXPECT_EQ (*got, *c.expected);
        }
    }
}
