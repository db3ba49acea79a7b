#pragma once

#include "synth/Cab.h"
#include "synth/CabForMic.h"
#include "synth/PairRenderer.h"
#include "synth/CabinetDefinitions.h"
#include "synth/MicSpec.h"
#include "synth/State.h"

#include <string>

namespace render_fixtures
{
// A closed box of code defaults with one driver in the middle of the baffle.
inline vantor::synth::Cab oneDriverCab()
{
    vantor::synth::Cab cab;
    cab.driverXy = { { 0.0, 0.0 } };
    cab.driverGains = { 1.0 };
    cab.driverModes = { {} };
    return cab;
}

// Microphone A of the Default setting, on another box when asked.
inline vantor::synth::MicSpec defaultMicA()
{
    const vantor::State s = vantor::defaultState();
    return vantor::synth::micSpecFromPlacement (s, s.micA);
}

inline vantor::synth::Cab builtInCab (const std::string& box, const vantor::synth::MicSpec& spec, double rate = 48000.0)
{
    return vantor::synth::cabForMic (vantor::synth::loadDefinitions(), box, spec, rate);
}
}
