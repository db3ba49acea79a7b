#pragma once

#include "synth/State.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vantor::synth
{
// One second-order section normalised so that a0 = 1:
// H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2).
// A cascade is a list of sections applied in list order.
struct Biquad
{
    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;

    bool operator== (const Biquad&) const = default;
};

// The display grid: 240 log-spaced frequencies from 30 Hz to 12 kHz, computed in
// single precision (30 · 400^(k/239)) so that every curve and the panel agree on them.
inline constexpr int displayGridPoints = 240;
float gridFrequency (int k);
const std::array<float, displayGridPoints>& displayGrid();

// Frequency of point k of a curve of n points over the same 30 Hz to 12 kHz span;
// equal to gridFrequency(k) for n = 240. A single point sits at 30 Hz.
float curveFrequency (std::size_t k, std::size_t n);

// The output EQ as a cascade: high-pass, low-pass, then bells 1 to 3. Empty when
// the EQ is off or does nothing. Filters are kept below 0.45 · sampleRate, where
// the bilinear transform's warping makes the design meaningless.
std::vector<Biquad> designEq (const EqBlock& eq, double sampleRate);

// Appends a Butterworth high-pass or low-pass of the given slope (dB per octave).
// 6 is first order; 12 and up are cascades of second-order sections; 7 to 11 adds nothing.
void butterworthSections (std::vector<Biquad>& out, bool highPass, std::int32_t slope,
                          double frequency, double sampleRate);

// One section by the cookbook formulas. type is "hp", "lp", "peak", "lowshelf" or
// "highshelf", matched exactly; anything else gives the pass-through section.
Biquad cookbookBiquad (std::string_view type, double frequency, double q, double gainDb,
                       double sampleRate);

// The cascade's magnitude in dB at frequency, for sections designed at 48000 Hz.
double eqMagnitude (const std::vector<Biquad>& sections, double frequency);

// Depth in dB of the notches of a curve on the display grid: how far each point lies
// below the mean of the third of an octave around it. Points outside 40..8000 Hz are 0.
std::vector<float> notchDepth (const std::vector<float>& levels);
}
