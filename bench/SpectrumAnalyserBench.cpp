#include "audio/AnalysisTap.h"
#include "panel/SpectrumAnalyser.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <random>
#include <vector>

// One tick of the spectrum analyser, as the user interface's 30 Hz timer runs it for
// each of the two taps at 48 kHz.
namespace
{
using vantor::app::AnalysisTap;

std::vector<float> displayGrid()
{
    std::vector<float> f (360);
    for (std::size_t j = 0; j < f.size(); ++j)
        f[j] = 30.0f * std::pow (400.0f, (float) j / 359.0f);
    return f;
}

// A tap holding a snapshot of noise, published as the audio thread leaves it.
void fillWithNoise (AnalysisTap& tap)
{
    std::mt19937 rng (1);
    std::uniform_real_distribution<float> u (-0.5f, 0.5f);
    std::vector<float> x (AnalysisTap::size);
    for (auto& s : x)
        s = u (rng);
    tap.enabled = true;
    tap.write (x.data(), AnalysisTap::size);
}

// Lets the same snapshot through again as the next one, 1/30 s later.
void republish (AnalysisTap& tap)
{
    tap.buffer->fresh = 1600;
    tap.buffer->ready.store (true, std::memory_order_release);
}

// A new snapshot every tick: one 16384-, one 4096- and three 1024-point FFTs, then
// the 360 band values.
void spectrumTickWithSnapshot (benchmark::State& state)
{
    AnalysisTap tap;
    fillWithNoise (tap);
    vantor::SpectrumAnalyser analyser (displayGrid());
    std::vector<float> out;
    analyser.tick (tap, out);

    for (auto _ : state)
    {
        republish (tap);
        benchmark::DoNotOptimize (analyser.tick (tap, out));
        benchmark::DoNotOptimize (out.data());
    }
}

// No new data: within the first 15 ticks the spectrum holds (band values only);
// after them it falls, which also halves and re-sums every bin. Every 30 ticks a
// snapshot, not timed, keeps it above the floor.
void spectrumTickWithoutData (benchmark::State& state)
{
    const bool falling = state.range (0) != 0;
    AnalysisTap tap;
    fillWithNoise (tap);
    vantor::SpectrumAnalyser analyser (displayGrid());
    std::vector<float> out;

    int sinceSnapshot = 30;
    for (auto _ : state)
    {
        if (sinceSnapshot >= (falling ? 30 : 15))
        {
            state.PauseTiming();
            republish (tap);
            analyser.tick (tap, out);
            for (int i = 0; falling && i < 15; ++i)
                analyser.tick (tap, out);
            sinceSnapshot = 0;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize (analyser.tick (tap, out));
        benchmark::DoNotOptimize (out.data());
        ++sinceSnapshot;
    }
}
}

BENCHMARK (spectrumTickWithSnapshot)->Unit (benchmark::kMicrosecond);
BENCHMARK (spectrumTickWithoutData)->Arg (0)->Arg (1)->ArgName ("falling")->Unit (benchmark::kMicrosecond);
