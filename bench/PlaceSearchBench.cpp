#include "synth/CabinetDefinitions.h"
#include "synth/PairRenderer.h"
#include "synth/PlaceSearch.h"
#include "synth/State.h"

#include <benchmark/benchmark.h>

#include <atomic>

namespace
{
// The B search with refinement, as the find-place action runs it. Reports how many
// refined places it scored before its deadline, of how many it listed.
void placeSearchQuietB (benchmark::State& state)
{
    const vantor::State s = vantor::defaultState();
    const auto& definitions = vantor::synth::loadDefinitions();
    vantor::State both = s;
    both.micA.on = both.micB.on = true;
    const auto pair = vantor::synth::pairFromState (both);
    const auto coarse = vantor::synth::coarseCandidates (pair.a).size();
    std::atomic<long> scored { 0 };
    double refinedScored = 0.0;
    for (auto _ : state)
    {
        scored = 0;
        benchmark::DoNotOptimize (vantor::synth::quietPlaceForB (
            definitions, s, 8192, [&scored] (const vantor::synth::Place&, double) { scored.fetch_add (1); }, true));
        refinedScored = static_cast<double> (scored.load()) - static_cast<double> (coarse);
    }
    state.counters["coarse"] = static_cast<double> (coarse);
    state.counters["refined_scored"] = refinedScored;
}

const char* const boxes[] = { "4x10-classic", "8x10-classic" };

// The smooth search of microphone A of the Default setting on the given box.
void placeSearchSmooth (benchmark::State& state)
{
    vantor::State s = vantor::defaultState();
    s.box = boxes[state.range (0)];
    s.micB.on = false;
    const auto& definitions = vantor::synth::loadDefinitions();
    for (auto _ : state)
        benchmark::DoNotOptimize (vantor::synth::smoothPlaceForMic (definitions, s, 16384, {}));
    state.SetLabel (boxes[state.range (0)]);
}
}

// Each run takes seconds: one iteration is the figure.
BENCHMARK (placeSearchQuietB)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1);
BENCHMARK (placeSearchSmooth)->DenseRange (0, 1)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1);
