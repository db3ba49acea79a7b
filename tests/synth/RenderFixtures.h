#pragma once

#include "synth/Cab.h"
#include "synth/CabForMic.h"
#include "synth/PairRenderer.h"
#include "synth/CabinetDefinitions.h"
#include "synth/MicSpec.h"
#include "synth/Render.h"
#include "synth/State.h"

#include <cmath>
#include <string>
#include <vector>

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

// The IR kept whole: the transform's length, no fade. Nothing is cut, so this is the
// model itself, before time zero included (wrapped round to the end).
inline std::vector<double> wholeIr (vantor::synth::Cab cab, unsigned long n)
{
    cab.lengthMs = static_cast<double> (n) * 1000.0 / cab.sampleRate;
    cab.tailFadeMs = 0.0;
    return vantor::synth::render (cab, n, 0);
}

// The cut and the tail fade, from their definitions: the first `length` samples, the
// last `fade` of them under a half raised cosine from 1 towards 0.
inline std::vector<double> cutAndFade (const std::vector<double>& whole, std::size_t length, std::size_t fade)
{
    const double pi = 3.14159265358979323846;
    std::vector<double> ir (whole.begin(), whole.begin() + static_cast<long> (length));
    for (std::size_t n = length - fade; n < length; ++n)
        ir[n] *= 0.5 + 0.5 * std::cos (pi * static_cast<double> (n - (length - fade)) / static_cast<double> (fade));
    return ir;
}
}
