#pragma once

#include <memory>
#include <vector>

namespace vantor
{
namespace app
{
class AnalysisTap;
}

// The live spectrum of one analysis tap: a smoothed band level in dB at each of a
// fixed list of display frequencies, tilted by +4.5 dB per octave about 1 kHz so
// that a bass signal's typical fall-off reads about flat.
//
// Each snapshot the tap publishes goes through Hann-windowed FFTs of 16384, 4096 and
// 1024 points; each display point reads the power in the 1/24-octave band around it
// from the shortest FFT in which that band spans at least two bins (the longest one
// below that), with a crossfade above every switch, so low frequencies get fine
// resolution and high frequencies a fast response. Smoothing is exponential (a
// quarter of the way per snapshot). When the snapshots stop, the spectrum holds for
// 15 ticks and then falls 3 dB per tick.
//
// Message thread only. All tables are built at construction; a tick allocates nothing
// unless `out` has to change size.
class SpectrumAnalyser
{
public:
    explicit SpectrumAnalyser (std::vector<float> frequencies);
    ~SpectrumAnalyser();

    // Takes the tap's snapshot when one waits (the tap's hand-off lets the next one
    // through), updates the spectrum and rewrites `out`, one dB value per display
    // frequency, -200 at the floor. False, with `out` untouched, when nothing changed:
    // the spectrum has fallen silent and no audible snapshot arrived.
    bool tick (app::AnalysisTap& tap, std::vector<float>& out);

    // Forgets every snapshot, as if just constructed: the next one is not smoothed.
    void reset();

private:
    struct State;

    void analyse (int newSamples);
    void hold();
    void writeLevels (double rate, std::vector<float>& out);

    std::vector<float> frequencies;
    std::unique_ptr<State> state;
    std::vector<float> buffer;
    bool silent = false;
};

// The display frequencies of the live spectra: 360 points from 30 Hz to 12 kHz,
// f(j) = 30 * 400^(j / 359), in single precision.
std::vector<float> spectrumDisplayGrid();
}
