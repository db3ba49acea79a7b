/*
 * Turns a State into the values the cabinet panel shows. Names become positions in the current
 * catalogue, so a result has to be made again once another catalogue is current. Both microphones
 * pass through one helper, and their numbers are narrowed to float.
 */
#include "app/CabinetSetup.h"

#include "synth/Catalogue.h"

#include <algorithm>

namespace vantor::app
{
namespace
{
std::int32_t indexIn (const std::vector<std::string>& names, const std::string& name)
{
    // Decided before the search, so an empty name gives -1 even if the list held an empty entry.
    if (name.empty())
        return -1;
    const auto found = std::find (names.begin(), names.end(), name);
    return found == names.end() ? -1 : std::int32_t (found - names.begin());
}

PanelMicSetup micSetup (const MicPlacement& mic, const State& state)
{
    PanelMicSetup m;
    m.x = float (mic.x);
    m.y = float (mic.y);
    m.distance = float (mic.distance);
    m.angle = float (mic.angle);
    m.model = mic.model;
    // The horn belongs to the State, not to a microphone, so both setups carry the same two
    // values.
    m.horn = state.horn;
    m.hornDb = float (state.hornDb);
    return m;
}
}

CabinetSetup setupFromState (const State& s)
{
    const auto& catalogue = currentCatalogue();
    CabinetSetup result;
    result.cabinetIndex = cabinetIndex (s.box);

    auto& setup = result.setup;
    setup.micA = micSetup (s.micA, s);
    setup.micB = micSetup (s.micB, s);
    setup.blend = float (s.blend);
    setup.shift = float (s.shift);
    setup.align = s.align;
    setup.invert = s.invert;
    setup.micAOn = s.micA.on;
    setup.micBOn = s.micB.on;
    setup.back = s.back;
    setup.speaker = indexIn (catalogue.speakerNames, s.speaker);
    setup.room = indexIn (catalogue.roomNames, s.room);
    setup.wall = s.wall;
    // Only whether a cone is set reaches the panel, not which one.
    setup.cone = ! s.cone.empty();
    setup.eq = s.eq;
    return result;
}
}
