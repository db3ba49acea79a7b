/*
 * Turns the panel's settings and a look index into a State, finding the speaker, cone and room
 * names in the current catalogue.
 */
#include "synth/PanelSetup.h"

#include "synth/Catalogue.h"

namespace vantor::app
{
namespace
{
std::string nameAt (const std::vector<std::string>& names, std::int32_t index)
{
    // The panel's default index of -1 gives an empty name here, as does one past the end.
    if (index < 0 || static_cast<size_t> (index) >= names.size())
        return {};
    return names[static_cast<size_t> (index)];
}

MicPlacement placementFor (bool on, const PanelMicSetup& mic)
{
    // Filled by position, so the order must follow MicPlacement.
    return { on, mic.model, static_cast<double> (mic.x), static_cast<double> (mic.y),
             static_cast<double> (mic.distance), static_cast<double> (mic.angle) };
}
}

State stateForSetup (int lookIndex, const PanelSetup& setup)
{
    const auto& catalogue = currentCatalogue();
    State s;
    if (const auto* look = lookAt (lookIndex))
        s.box = look->name;
    s.back = setup.back;
    s.speaker = nameAt (catalogue.speakerNames, setup.speaker);
    s.wall = setup.wall;
    // With no cone name in the catalogue, the State keeps its default cone even when the flag is
    // set.
    if (setup.cone && ! catalogue.coneName.empty())
        s.cone = catalogue.coneName;
    s.room = nameAt (catalogue.roomNames, setup.room);
    // Horn settings come from microphone A alone; B's are not read.
    s.horn = setup.micA.horn;
    s.hornDb = static_cast<double> (setup.micA.hornDb);
    s.micA = placementFor (setup.micAOn, setup.micA);
    s.micB = placementFor (setup.micBOn, setup.micB);
    s.blend = static_cast<double> (setup.blend);
    s.align = setup.align;
    s.invert = setup.invert;
    // Still in milliseconds; pairFromState converts to seconds.
    s.shift = static_cast<double> (setup.shift);
    s.eq = setup.eq;
    return s;
}
}
