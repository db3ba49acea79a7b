#include "synth/State.h"

#include <benchmark/benchmark.h>

// Comparing whole settings runs on every debounce tick of the compare history.
static void stateEquality (benchmark::State& state)
{
    const auto a = vantor::defaultState();
    auto b = a;
    for (auto _ : state)
        benchmark::DoNotOptimize (a == b);
}
BENCHMARK (stateEquality);
