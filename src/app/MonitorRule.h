#pragma once

#include "audio/Sound.h"
#include "synth/PairRenderer.h"

namespace vantor::app
{
// What the engine plays, from the footer's two monitor flags: the mix (A+B), one
// microphone alone, or the dry signal. One microphone alone needs both parts; while
// one is missing the mix plays instead, unless both flags ask for the bypass.
enum class MonitorMode
{
    mix = 0,
    onlyA = 1,
    onlyB = 2,
    bypass = 3
};

MonitorMode monitorMode (bool aOff, bool bOff, const synth::MixedIrs& irs);

// Hands the engine a copy of the mode's IR with its level, and switches the bypass
// for the bypass mode. An empty IR is not handed over; the bypass is set anyway.
void sendToSound (Sound& sound, const synth::MixedIrs& irs, MonitorMode mode);
}
