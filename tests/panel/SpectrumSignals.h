#pragma once

#include "audio/AnalysisTap.h"
#include "support/NoiseSignal.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

// Signals and snapshots for the spectrum analyser's tests.
namespace spectrum_test
{
using vantor::app::AnalysisTap;

constexpr int snapshotLength = AnalysisTap::size;

// The application's display grid: 360 points from 30 Hz to 12 kHz.
inline std::vector<float> displayGrid()
{
    std::vector<float> f (360);
    for (std::size_t j = 0; j < f.size(); ++j)
        f[j] = 30.0f * std::pow (400.0f, (float) j / 359.0f);
    return f;
}

// What the analyser adds to a band's level at f: +4.5 dB per octave about 1 kHz.
inline double tiltDb (double f)
{
    return 4.5 * std::log2 (f / 1000.0);
}

inline std::vector<float> sine (double amplitude, double hz, double rate, int n = snapshotLength,
                                double phase = 0.3)
{
    std::vector<float> x ((std::size_t) n);
    for (std::size_t k = 0; k < x.size(); ++k)
        x[k] = (float) (amplitude * std::sin (2.0 * std::numbers::pi * hz * (double) k / rate + phase));
    return x;
}

inline std::vector<float> noise (float amplitude, unsigned seed)
{
    return testing_support::noise (snapshotLength, seed, amplitude);
}

// Publishes a snapshot the way the tap's writer does, with any count, order and number
// of new samples; the samples beyond the given ones are zero.
inline void publish (AnalysisTap& tap, const std::vector<float>& samples, int newSamples = snapshotLength,
                     int order = AnalysisTap::sizeOrder, int count = snapshotLength)
{
    auto& b = *tap.buffer;
    const auto n = std::min (samples.size(), (std::size_t) snapshotLength);
    std::fill (std::copy (samples.begin(), samples.begin() + (std::ptrdiff_t) n, b.snapshot),
               b.snapshot + snapshotLength, 0.0f);
    b.count = count;
    b.order = order;
    b.fresh = newSamples;
    b.ready.store (true, std::memory_order_release);
}

inline double powerOf (float db)
{
    return std::pow (10.0, db / 10.0);
}
}
