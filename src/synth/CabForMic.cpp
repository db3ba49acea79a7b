#include "synth/CabForMic.h"

#include <algorithm>

namespace vantor::synth
{
namespace
{
void layOver (KeyMap& map, const KeyMap& layer)
{
    for (const auto& [key, value] : layer)
        map[key] = value;
}
}

Cab cabForMic (const Definitions& definitions, const std::string& box, const MicSpec& spec,
               double sampleRate)
{
    KeyMap map = resolveSection (definitions, box + " cap");
    if (! spec.speaker.empty())
        layOver (map, resolveSection (definitions, "speaker-" + spec.speaker));
    if (! spec.cone.empty())
    {
        std::string speaker = spec.speaker;
        if (speaker.empty())
            if (const auto own = map.find ("speaker_name"); own != map.end())
                speaker = own->second;
        layOver (map, resolveSection (definitions, "speaker-" + speaker + "-" + spec.cone));
    }
    if (! spec.room.empty())
        layOver (map, resolveSection (definitions, "room-" + spec.room));
    if (! spec.model.empty())
        layOver (map, resolveSection (definitions, "mic-" + spec.model));

    Cab cab = cabFromKeys (map);

    // The user's placement; the definitions' own stays in the section fields.
    cab.sampleRate = sampleRate;
    cab.micX = spec.x;
    cab.micY = spec.y;
    cab.micDistanceM = spec.distance;
    cab.micAngleDeg = spec.angle;

    cab.hasHorn = cab.hasHorn && spec.horn;

    // Without a room the wall is the single back reflection the definitions give, and
    // only while it is switched on; in a room it moves the room's back wall instead.
    if (spec.wall && cab.roomWidthM > 0.0)
        cab.roomBackM = cab.backWallM;
    if (! spec.wall || cab.roomWidthM > 0.0)
        cab.backWallM = 0.0;

    cab.hornLevelDb += spec.hornDb;

    switch (spec.back)
    {
        case 0:
        case 2:
        case 3:
            cab.ported = false;
            cab.openBack = spec.back != 0;
            cab.halfBack = spec.back == 3;
            break;
        case 1:
            if (cab.ported)
                break;
            cab.ported = true;
            cab.openBack = false;
            cab.portRear = false;
            // A box made ported gets a centred port 45 mm above the baffle's bottom edge,
            // tuned a little below the driver's resonance.
            if (map.count ("equivalent_port_xy") == 0)
            {
                cab.portX = 0.0;
                cab.portY = -0.5 * cab.baffleHeightM + 0.045;
            }
            if (map.count ("fb_hz") == 0)
                cab.fbHz = std::clamp (0.85 * cab.driverFsHz, 35.0, 55.0);
            break;
        default:
            break;
    }
    return cab;
}
}
