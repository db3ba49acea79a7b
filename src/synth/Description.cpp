/*
 * Builds the display name of a setting from catalogue labels, adding only parts that can be
 * resolved, and formats trimmed numbers. The head comes first, then a separator and the labels of
 * the microphones that are on.
 */
#include "synth/Description.h"

#include "synth/Catalogue.h"
#include "synth/NumberText.h"

namespace vantor
{
namespace
{
const char* backWord (int back)
{
    switch (back)
    {
        case 0: return "CLOSED";
        case 1: return "PORTED";
        case 2: return "OPEN";
        case 3: return "HALF";
        default: return nullptr;
    }
}

int indexOf (const std::vector<std::string>& list, const std::string& name)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == name)
            return static_cast<int> (i);
    return -1;
}

std::string headFor (const State& state, int lookIndex)
{
    const auto& catalogue = currentCatalogue();
    const auto* look = lookAt (lookIndex);
    // A box without a look is named by its raw text alone; the back, speaker, wall, cone and room
    // are then left out.
    if (look == nullptr)
        return state.box;

    std::string head = layoutLabel (lookIndex);
    if (state.back >= 0 && state.back != ownBack (look->name))
        if (const char* word = backWord (state.back))
            head += std::string (" ") + word;

    const int speaker = indexOf (catalogue.speakerNames, state.speaker);
    // The sign check must come before the cast, since -1 would become a huge index. A speaker that
    // is unknown, the layout's default or without a label adds nothing.
    if (speaker >= 0 && speaker != defaultSpeakerIndex (lookIndex)
        && static_cast<size_t> (speaker) < catalogue.speakerLabels.size())
        head += " " + catalogue.speakerLabels[static_cast<size_t> (speaker)];

    if (state.wall)
        head += " WALL";
    if (! state.cone.empty())
        head += " " + upperAscii (state.cone);

    const int room = indexOf (catalogue.roomNames, state.room);
    if (room >= 0 && static_cast<size_t> (room) < catalogue.roomLabels.size())
        head += " " + catalogue.roomLabels[static_cast<size_t> (room)];
    return head;
}
}

std::string describeState (const State& state)
{
    const int lookIndex = cabinetIndex (state.box);
    std::string name = headFor (state, lookIndex);
    // The middle dot is spelled as UTF-8 bytes and is added even when both microphones are off.
    name += " \xC2\xB7 ";
    if (state.micA.on)
        name += micLabel (lookIndex, state.micA);
    if (state.micA.on && state.micB.on)
        name += "+";
    if (state.micB.on)
        name += micLabel (lookIndex, state.micB);
    return name;
}

std::string formatTrimmed (int decimals, double value)
{
    std::string text = formatFixed (value, decimals);
    // Without a point the zeros are significant: "100" must not shrink to "1". With one, "2.50"
    // becomes "2.5" and "3.00" becomes "3".
    if (text.find ('.') != std::string::npos)
    {
        while (! text.empty() && text.back() == '0')
            text.pop_back();
        if (! text.empty() && text.back() == '.')
            text.pop_back();
    }
    // A small negative value gets here: -0.001 at two decimals is "-0.00", trimmed to "-0".
    if (text == "-0")
        text = "0";
    return text;
}
}
