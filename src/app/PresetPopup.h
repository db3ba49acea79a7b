#pragma once

// The header's presets popup: its entries built from what the preset menu offers, the
// toolkit menu made of them, and the result ids its answer comes back with.

#include "appkit/PresetMenu.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <string>
#include <vector>

namespace vantor::app::presetpopup
{
inline constexpr int defaultId = 1;
inline constexpr int saveAsId = 2;
inline constexpr int deleteId = 3;
inline constexpr int showFolderId = 4;
inline constexpr int revertId = 5;
inline constexpr int factoryIdBase = 100;   // + the preset's place in the whole factory list
inline constexpr int userIdBase = 100000;  // + the preset's place in the user list

// In this order: the title as a section header (when there is one); the Default entry;
// the factory presets in one submenu per style; the user presets in a "User" submenu;
// revert, save as, delete and show the presets folder. The current choice is ticked,
// and so is the submenu that holds it.
std::vector<quorvane::appkit::presetmenu::Item> items (const quorvane::appkit::presetmenu::Input& input);

// The toolkit menu of those entries, with the look on it and on every submenu.
juce::PopupMenu toPopupMenu (const std::vector<quorvane::appkit::presetmenu::Item>& entries,
                             juce::LookAndFeel* look);

// A step chosen in a list the user saw, for the list as it is now: a user preset is
// known by its name and its place among equal names in the list shown, and none is
// left when no such preset is listed now. Other steps stay as they are.
std::optional<quorvane::appkit::presetmenu::Step> sameChoiceNow (const quorvane::appkit::presetmenu::Step& chosen,
                                                                 const std::vector<std::string>& shownUserNames,
                                                                 const std::vector<std::string>& userNamesNow);
}
