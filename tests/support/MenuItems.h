#pragma once

// What a popup menu shows, item by item, as a test reads it back.
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace testing_support
{
struct ShownItem
{
    juce::String text;
    int id;
    bool enabled, ticked, header;
    std::function<void()> action;
};

inline std::vector<ShownItem> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<ShownItem> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        items.push_back ({ item.text, item.itemID, item.isEnabled, item.isTicked, item.isSectionHeader, item.action });
    }
    return items;
}
}
