#pragma once

#include "synth/Cab.h"
#include "synth/CabForMic.h"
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
    vantor::synth::MicSpec spec;
    spec.x = s.micA.x;
    spec.y = s.micA.y;
    spec.distance = s.micA.distance;
    spec.horn = s.horn;
    spec.model = s.micA.model;
    spec.angle = s.micA.angle;
    spec.hornDb = s.hornDb;
    spec.back = s.back;
    spec.speaker = s.speaker;
    spec.wall = s.wall;
    spec.cone = s.cone;
    spec.room = s.room;
    return spec;
}

inline vantor::synth::Cab builtInCab (const std::string& box, const vantor::synth::MicSpec& spec, double rate = 48000.0)
{
    return vantor::synth::cabForMic (vantor::synth::loadDefinitions(), box, spec, rate);
}
}
