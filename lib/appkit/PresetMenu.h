#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the preset menu offers and which entry is current, shared between the code
// that fills it and the header that shows it. Plain values; all texts are UTF-8.
namespace quorvane::appkit::presetmenu
{
// One choice: kind 0 none, 1 the Default entry, 2 a built-in preset (index into
// Input::builtIns), 3 a user preset (index into Input::userNames when produced from a
// menu or by step(); -1 once loaded, since a loaded user preset is known by its name).
struct Step
{
    std::int32_t kind = 0;
    std::int32_t index = -1;

    bool operator== (const Step&) const = default;
};

struct Input
{
    struct BuiltIn
    {
        std::int32_t style = 0; // index into styles
        std::string name;

        bool operator== (const BuiltIn&) const = default;
    };

    std::vector<std::string> styles;
    std::vector<BuiltIn> builtIns;
    std::vector<std::string> userNames;
    Step current;
    // The text shown for the current choice; for a user preset also the key by which
    // it is found in userNames.
    std::string currentName;
    bool modified = false;
    std::string title;
    std::string defaultLabel = "Default";
    // Shown before the name of a built-in or user preset in the header's preset slot;
    // empty in this application.
    std::string extraText;
};

// One entry of the presets popup before it becomes a menu of the toolkit.
struct Item
{
    enum Kind : std::int32_t
    {
        item = 0,
        submenu = 1,
        separator = 2,
        sectionHeader = 3
    };

    std::int32_t kind = item;
    std::string text; // empty for a separator
    // An item's result id; 0 for submenus, separators and headers; -1 for the disabled
    // placeholders of empty lists.
    std::int32_t id = 0;
    bool enabled = true;
    bool ticked = false;
    std::vector<Item> children; // a submenu's entries

    bool operator== (const Item&) const = default;
};

// The entry before the current one (direction < 0) or after it (otherwise) in the
// cyclic order Default, built-ins style by style, user presets; Default when the
// current entry is not in that list.
Step step (const Input& input, int direction);
}
