#include "synth/CabForMic.h"
#include "synth/CabinetDefinitions.h"
#include "synth/MicSpec.h"
#include "synth/PairRenderer.h"
#include "synth/Render.h"
#include "synth/State.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// Microphone A of the Default setting, placed on the given box.
vantor::synth::Cab defaultMicOn (const std::string& box)
{
    const vantor::State s = vantor::defaultState();
    const auto spec = vantor::synth::micSpecFromPlacement (s, s.micA);
    return vantor::synth::cabForMic (vantor::synth::loadDefinitions(), box, spec, 48000.0);
}

const char* const boxes[] = { "1x12-round", "4x10-classic", "8x10-classic" };

constexpr unsigned long points = 16384;

// One microphone IR on the calling thread alone; reports the time per frequency bin.
void renderOneThread (benchmark::State& state)
{
    const auto cab = defaultMicOn (boxes[state.range (0)]);
    for (auto _ : state)
        benchmark::DoNotOptimize (vantor::synth::render (cab, points, 1));
    state.SetLabel (boxes[state.range (0)]);
    // Seconds of CPU time per bin (printed with an SI prefix: 12u is 12 microseconds).
    state.counters["per_bin"] = benchmark::Counter (static_cast<double> (state.iterations()) * (points / 2),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The same on another box every time (the 4x10 with a coil corner a little higher):
// nothing of the box is kept from the render before, as after a change of cabinet.
void renderOneThreadNewBox (benchmark::State& state)
{
    auto cab = defaultMicOn ("4x10-classic");
    for (auto _ : state)
    {
        cab.coilCornerHz += 1e-6;
        benchmark::DoNotOptimize (vantor::synth::render (cab, points, 1));
    }
    state.SetLabel ("4x10-classic");
    state.counters["per_bin"] = benchmark::Counter (static_cast<double> (state.iterations()) * (points / 2),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The same IR with its bins spread over the render's workers (up to four); wall time.
void renderWorkers (benchmark::State& state)
{
    const auto cab = defaultMicOn (boxes[state.range (0)]);
    for (auto _ : state)
        benchmark::DoNotOptimize (vantor::synth::render (cab, points, 0));
    state.SetLabel (boxes[state.range (0)]);
}
}

BENCHMARK (renderOneThread)->DenseRange (0, 2)->Unit (benchmark::kMillisecond);
BENCHMARK (renderOneThreadNewBox)->Unit (benchmark::kMillisecond);
BENCHMARK (renderWorkers)->DenseRange (0, 2)->Unit (benchmark::kMillisecond)->UseRealTime();
