#include "synth/CabinetDefinitions.h"
#include "synth/PairRenderer.h"
#include "synth/State.h"

#include <benchmark/benchmark.h>

namespace
{
using vantor::synth::PairRenderer;

constexpr double rate = 48000.0;

vantor::synth::MixedIrs mix (PairRenderer& renderer, const vantor::State& s, unsigned long n)
{
    return renderer.mixed (vantor::synth::loadDefinitions(), s.box, vantor::synth::pairFromState (s), n, rate);
}

// The final render of the Default setting with an empty cache: both microphones
// render, B on its own thread. Wall time.
void pairColdFinal (benchmark::State& state)
{
    const vantor::State s = vantor::defaultState();
    for (auto _ : state)
    {
        PairRenderer renderer;
        benchmark::DoNotOptimize (mix (renderer, s, 16384));
    }
}

// The preview after one microphone moved: that microphone alone renders, at 8192 points.
void pairPreviewAfterMove (benchmark::State& state)
{
    vantor::State s = vantor::defaultState();
    PairRenderer renderer;
    mix (renderer, s, 8192);
    bool moved = false;
    for (auto _ : state)
    {
        moved = ! moved;
        s.micB.x = moved ? -0.5 : -0.65;
        benchmark::DoNotOptimize (mix (renderer, s, 8192));
    }
    state.counters["renders"] = static_cast<double> (renderer.renderCount());
}

// A final render after a change of the EQ alone: nothing renders; the shift, band
// levels, mix and EQ with its level ratios remain.
void pairWarmEqChange (benchmark::State& state)
{
    vantor::State s = vantor::defaultState();
    s.eq.on = true;
    PairRenderer renderer;
    mix (renderer, s, 16384);
    bool boosted = false;
    for (auto _ : state)
    {
        boosted = ! boosted;
        s.eq.bells[1].db = boosted ? 6.0 : -4.0;
        benchmark::DoNotOptimize (mix (renderer, s, 16384));
    }
    state.counters["renders"] = static_cast<double> (renderer.renderCount());
}
}

BENCHMARK (pairColdFinal)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (pairPreviewAfterMove)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (pairWarmEqChange)->Unit (benchmark::kMillisecond)->UseRealTime();
