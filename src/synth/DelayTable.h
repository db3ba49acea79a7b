#pragma once

#include <cstddef>
#include <vector>

// Delays as phasors, e^(-j·ω_k·lag) at bin k (ω_k = k·binStep), for a set of lags,
// in the blocks of bins the model computes together.
namespace vantor::synth
{
// Bins are computed in blocks of consecutive bins, block m holding bins 8m .. 8m + 7:
// one step of the per-block model handles them together, lane by lane.
inline constexpr std::size_t blockBins = 8;

// A block takes an exact sine and cosine at its first bin k0 (the anchor) times the
// prepared phasor of each bin's step b into the block, e^(-j·b·binStep·lag): no value
// depends on which blocks a thread computed before, and none drifts.
struct DelayTable
{
    double binStep = 0;          // 2π·fs/N
    bool libraryAnchors = false; // some anchor lies beyond fastSinCos's range
    std::vector<double> lag;     // seconds
    std::vector<double> stepRe;  // [i·blockBins + b]
    std::vector<double> stepIm;
};

// Fills the step phasors of the table's lags for `binStep` and the highest bin the
// table will serve; keeps the buffers it has.
void prepareDelays (DelayTable& table, double binStep, std::size_t highestBin);

// Row i's phasors at the bins k0 .. k0 + 7.
void blockDelays (const DelayTable& table, std::size_t i, std::size_t k0, double* re, double* im) noexcept;
}
