#pragma once

#include "synth/State.h"

#include <vector>

// The curves the cabinet panel draws under the cabinet: the response of the IR the
// user hears, how the two microphones interact, and where the response has notches.
// Every curve is 240 levels in dB on the display grid (synth/EqDesign.h), or empty.
namespace vantor
{
namespace synth
{
// Level of the IR in semitone-wide bands around each grid frequency, shifted so that
// it averages 0 dB between 100 Hz and 5 kHz. Only the first 65536 samples count.
// Empty for an empty IR or a sample rate that is not positive.
std::vector<float> responseCurve (const std::vector<float>& ir, double sampleRate);
}

// How the two microphone parts of a mix add, in 1/24-octave bands: about 0 dB for
// unrelated parts, +3 dB for equal parts, a deep cut where they cancel. Empty when
// either part is empty or the sample rate is not positive.
std::vector<float> blendCurve (const std::vector<float>& a, const std::vector<float>& b,
                               double sampleRate);

// The response curve of an IR rendered at 48000 Hz, levelled so that the part of the
// response that does not come from the EQ averages 0 dB between 100 Hz and 5 kHz:
// the EQ's boosts and cuts then show at their true size.
std::vector<float> irDisplayCurve (const std::vector<float>& ir, const EqBlock& eq);

// The notch marks of the response: the depth of each notch of the response without
// the EQ, less the current catalogue's comb allowance, raised to the depth of any
// cancellation between the microphones that the interaction curve shows.
std::vector<float> notchMarks (const std::vector<float>& response,
                               const std::vector<float>& interaction, const EqBlock& eq);
}
