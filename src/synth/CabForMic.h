#pragma once

#include "synth/Cab.h"
#include "synth/CabinetDefinitions.h"
#include "synth/MicSpec.h"

#include <string>

namespace vantor::synth
{
// The Cab that one microphone render needs: the box's " cap" section with its
// inherit chain, then the speaker, cone, room and microphone layers, turned into a
// Cab; then the user's microphone place, the rate, horn switch and level, wall and back.
Cab cabForMic (const Definitions& definitions, const std::string& box, const MicSpec& spec,
               double sampleRate);
}
