#include "appkit/chrome/RegisterMenu.h"

namespace quorvane::appkit::chrome
{
namespace
{
bool offersPlayingHere (int index, int registerCount, int playing)
{
    return index != playing && playing >= 0 && playing < registerCount;
}
}

juce::String registerLetter (int index)
{
    return juce::String::charToString ((juce::juce_wchar) ('A' + index));
}

juce::PopupMenu registerCopyMenu (int index, int registerCount, int playing)
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("Register " + registerLetter (index));
    for (int j = 0; j < registerCount; ++j)
        if (j != index)
            menu.addItem (j + 1, "Copy to " + registerLetter (j));
    if (offersPlayingHere (index, registerCount, playing))
        menu.addItem (copyPlayingHereId, "Copy the one playing here");
    return menu;
}

std::optional<RegisterCopy> chosenCopy (int result, int index, int registerCount, int playing)
{
    if (result == copyPlayingHereId)
    {
        if (offersPlayingHere (index, registerCount, playing))
            return RegisterCopy { playing, index };
        return {};
    }
    const auto to = result - 1;
    if (result == 0 || to == index || to < 0 || to >= registerCount)
        return {};
    return RegisterCopy { index, to };
}
}
