#pragma once

#include "synth/Cab.h"
#include "synth/CabinetDefinitions.h"
#include "synth/MicSpec.h"
#include "synth/PairRenderer.h"
#include "synth/State.h"

#include <complex>
#include <string>
#include <vector>

// How good a microphone place is: both scores render the IR the microphone would
// record there and measure it. Higher is better and 0 is the best possible. Every
// render here is at 48000 Hz on the calling thread alone, so a search can keep one
// candidate per thread; the scorers read their context and write nothing shared.
namespace vantor::synth
{
// A microphone place: position in driver radii from the first driver's centre,
// distance in metres, and the time shift of microphone B in milliseconds that goes
// with it (0 from the smooth search).
struct Place
{
    double x = 0.0;
    double y = 0.0;
    double distance = 0.0;
    double shift = 0.0;

    bool operator== (const Place&) const = default;
};

// A candidate's score and the shift of B (ms) it was scored with. -1e30: not scored.
struct CandidateScore
{
    double score = -1e30;
    double shift = 0.0;
};

inline constexpr double scoreRate = 48000.0;

// What the smooth search knows of the microphone it moves.
struct SmoothContext
{
    const Definitions* definitions = nullptr;
    std::string box;
    unsigned long N = 16384;
    MicSpec spec;
    double threshold = 0.0; // dB of notch depth that cost nothing
};

// What the B search knows of microphone A, set up once per search.
struct BlendContext
{
    const Definitions* definitions = nullptr;
    State state;   // as given
    State working; // both microphones on
    unsigned long N = 8192;
    double threshold = 0.0; // dB of cancellation above 2 kHz that cost nothing
    Pair pair;              // of the working State
    Cab cabA;               // first arrival set to tA when aligned
    double tA = 0.0;
    std::vector<double> irA; // rendered once when aligned; empty otherwise
    std::vector<std::complex<double>> spectrumA; // irA's part of every blend score, with irA
};

// The " cap" section's value of `key` for the box, less 3 dB; 0 when the key is
// missing or empty.
double placeThreshold (const Definitions& definitions, const std::string& box, const std::string& key);

// Minus 10 points per dB that the worst notch of the response lies beyond the
// threshold; at most 0. -1e30 (not scored) where the model renders no IR.
double scoreSmoothCandidate (const SmoothContext& context, const Place& candidate);

// The same measure of an IR already rendered at 48000 Hz (quantised to 24 bits first,
// as a written file would hold it).
double smoothScoreOfIr (const std::vector<double>& ir, double threshold);

// How much microphone B at the candidate cancels microphone A when blended, and the
// shift of B between -0.5 and 0.5 ms that cancels least. Not scored where the model
// renders no IR for either microphone.
CandidateScore scoreBlendCandidate (const BlendContext& context, const Place& candidate);

// The same measure of two IRs rendered at 48000 Hz: 72 twelfth-octave bands from 40 Hz
// to 12 kHz, 21 shifts in steps of 0.05 ms, each a phase rotation of B's spectrum.
// N sets the band levels that balance the two, as in the render.
CandidateScore blendScoreOfIrs (const std::vector<double>& irA, const std::vector<double>& irB,
                                unsigned long N, double blend, bool invert, double threshold);

// Microphone A's part of that measure: the spectrum of its IR at its share of the
// blend, the same for every candidate of a search that renders A once.
std::vector<std::complex<double>> blendSpectrumOfA (const std::vector<double>& irA, unsigned long N, double blend);
}
