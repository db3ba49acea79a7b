#pragma once

#include "synth/PanelSetup.h"
#include "synth/State.h"

namespace vantor::app
{
// A State as the cabinet panel shows it: the look of its box and the panel's Setup.
struct CabinetSetup
{
    int cabinetIndex = -1; // the look in the current catalogue; -1 when the box is not there
    PanelSetup setup;
};

// Reads the current catalogue: a box, speaker or room it does not know gives -1.
CabinetSetup setupFromState (const State& state);
}
