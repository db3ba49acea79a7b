#pragma once

#include <cstdint>

namespace vantor
{
// An interactive element of the cabinet panel, as the hit test names it: what kind
// of element, which microphone (`index`: 0 A, 1 B) and which entry of a row of
// elements (`sub`). Elements without a microphone or an entry carry -1 there.
struct Spot
{
    enum Kind : std::int32_t
    {
        nothing = 0,
        download = 1,        // DOWNLOAD IR
        formats = 2,         // the format arrow at the end of the download button
        backTab = 3,         // sub: tab
        speakerChip = 4,     // sub: speaker
        coneChip = 5,
        wallTab = 6,
        roomChip = 7,        // sub: room, -1 OFF
        tile = 8,            // sub: look
        tileHorn = 9,        // sub: look (the selected one)
        hornChip = 10,       // sub: 0 OFF, 1 -12, 2 -6, 3 0 dB
        distanceSlider = 11, // index: microphone
        positionChip = 12,   // index: microphone; sub: 0 CAP, 1 EDGE, 2 OFF
        modelRow = 13,       // index: microphone; sub: row
        angleHandle = 14,    // index: microphone
        shiftSlider = 15,    // index: 1
        micBody = 16,        // index: microphone
        close = 17,
        defaults = 18,       // DEFAULT
        findPlace = 19,      // FIND BEST POSITION
        pairButton = 20,
        align = 21,
        invert = 22,
        blendBar = 23,
        helpButton = 24,     // sub: 0, the help section it opens
        helpBox = 25,        // sub: the help section shown
        eqButton = 26,
        filter = 27,         // sub: 0 high-pass, 1 low-pass
        bell = 28            // sub: bell
    };

    std::int32_t kind = nothing;
    std::int32_t index = -1;
    std::int32_t sub = -1;

    bool operator== (const Spot&) const = default;
};
}
