#include "app/PresetPopup.h"

#include <algorithm>

namespace vantor::app::presetpopup
{
namespace
{
using quorvane::appkit::presetmenu::Input;
using quorvane::appkit::presetmenu::Item;
using quorvane::appkit::presetmenu::Step;

Item entry (int id, std::string text, bool enabled = true, bool ticked = false)
{
    return { Item::item, std::move (text), id, enabled, ticked, {} };
}

Item separator()
{
    return { Item::separator, {}, 0, true, false, {} };
}

Item header (std::string text)
{
    return { Item::sectionHeader, std::move (text), 0, true, false, {} };
}

Item submenu (std::string text, std::vector<Item> children)
{
    const bool holdsTicked = std::any_of (children.begin(), children.end(), [] (const Item& c) { return c.ticked; });
    return { Item::submenu, std::move (text), 0, true, holdsTicked, std::move (children) };
}

Item placeholder (std::string text)
{
    return entry (-1, std::move (text), false);
}

std::string quoted (const std::string& name)
{
    return "\"" + name + "\"";
}

bool isUserPreset (const Input& input, const std::string& name)
{
    return std::find (input.userNames.begin(), input.userNames.end(), name) != input.userNames.end();
}
}

std::vector<Item> items (const Input& input)
{
    const auto& current = input.current;
    std::vector<Item> list;
    if (! input.title.empty())
        list.push_back (header (input.title));
    list.push_back (entry (defaultId, input.defaultLabel, true, current.kind == 1));
    list.push_back (separator());

    list.push_back (header ("Factory"));
    for (std::size_t s = 0; s < input.styles.size(); ++s)
    {
        std::vector<Item> presets;
        for (std::size_t i = 0; i < input.builtIns.size(); ++i)
            if (input.builtIns[i].style >= 0 && std::size_t (input.builtIns[i].style) == s)
                presets.push_back (entry (factoryIdBase + int (i), input.builtIns[i].name, true,
                                          current == Step { 2, std::int32_t (i) }));
        list.push_back (submenu (input.styles[s], std::move (presets)));
    }
    if (input.styles.empty())
        list.push_back (placeholder ("(none yet)"));
    list.push_back (separator());

    std::vector<Item> users;
    for (std::size_t i = 0; i < input.userNames.size(); ++i)
        users.push_back (entry (userIdBase + int (i), input.userNames[i], true,
                                current.kind == 3 && input.currentName == input.userNames[i]));
    if (users.empty())
        users.push_back (placeholder ("(none saved yet)"));
    list.push_back (submenu ("User", std::move (users)));
    list.push_back (separator());

    const bool chosen = current.kind != 0;
    if (chosen)
        list.push_back (entry (revertId, "Revert to " + quoted (input.currentName), input.modified));
    else
        list.push_back (entry (revertId, "Revert", false));
    list.push_back (entry (saveAsId, "Save as..."));
    if (chosen)
        list.push_back (entry (deleteId, "Delete " + quoted (input.currentName),
                               current.kind == 3 && isUserPreset (input, input.currentName)));
    else
        list.push_back (entry (deleteId, "Delete", false));
    list.push_back (entry (showFolderId, "Show the presets folder"));
    return list;
}

juce::PopupMenu toPopupMenu (const std::vector<Item>& entries, juce::LookAndFeel* look)
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (look);
    for (const auto& e : entries)
    {
        const auto text = juce::String::fromUTF8 (e.text.data(), (int) e.text.size());
        switch (e.kind)
        {
            case Item::item: menu.addItem (e.id, text, e.enabled, e.ticked); break;
            case Item::submenu: menu.addSubMenu (text, toPopupMenu (e.children, look), e.enabled, nullptr, e.ticked); break;
            case Item::separator: menu.addSeparator(); break;
            case Item::sectionHeader: menu.addSectionHeader (text); break;
            default: break;
        }
    }
    return menu;
}

std::optional<Step> sameChoiceNow (const Step& chosen, const std::vector<std::string>& shownUserNames,
                                   const std::vector<std::string>& userNamesNow)
{
    if (chosen.kind != 3)
        return chosen;
    if (chosen.index < 0 || std::size_t (chosen.index) >= shownUserNames.size())
        return {};

    const auto& name = shownUserNames[std::size_t (chosen.index)];
    auto equalNamesBefore = std::count (shownUserNames.begin(), shownUserNames.begin() + chosen.index, name);
    for (std::size_t i = 0; i < userNamesNow.size(); ++i)
        if (userNamesNow[i] == name && equalNamesBefore-- == 0)
            return Step { 3, std::int32_t (i) };
    return {};
}
}
