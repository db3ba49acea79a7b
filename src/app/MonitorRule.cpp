#include "app/MonitorRule.h"

namespace vantor::app
{
MonitorMode monitorMode (bool aOff, bool bOff, const synth::MixedIrs& irs)
{
    if (aOff && bOff)
        return MonitorMode::bypass;
    if (irs.a.empty() || irs.b.empty())
        return MonitorMode::mix;
    if (aOff)
        return MonitorMode::onlyB;
    return bOff ? MonitorMode::onlyA : MonitorMode::mix;
}

void sendToSound (Sound& sound, const synth::MixedIrs& irs, MonitorMode mode)
{
    const auto& ir = mode == MonitorMode::onlyA ? irs.a : mode == MonitorMode::onlyB ? irs.b : irs.mix;
    const float level = mode == MonitorMode::onlyA ? irs.levels[1] : mode == MonitorMode::onlyB ? irs.levels[2] : irs.levels[0];
    if (! ir.empty())
        sound.setImpulse (ir, 48000.0, level);
    sound.setBypass (mode == MonitorMode::bypass);
}
}
