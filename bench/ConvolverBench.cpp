// The convolver's message-thread costs (preparing, loading and exchanging an IR), and
// a short run of the comparison table so that the smoke run exercises it. The table
// itself: `taskset -c 7 loftwright_bench --convolver-table` (ConvolverTable.h).
#include "ConvolverEngines.h"
#include "ConvolverTable.h"

#include "audio/Convolver.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <vector>

using convolver_bench::rate;
using convolver_bench::testIr;

// One row of the comparison, cut short: every engine, scan and check runs once.
static void convolverTableSmoke (benchmark::State& state)
{
    convolver_bench::TableOptions options;
    options.irLengths = { 16384 };
    options.blocks = { 256 };
    options.repetitions = 1;
    options.segmentSamples = 8192;
    options.scanSamples = 8192;
    options.scanRounds = 1;
    options.largestPartition = 1024;
    for (auto _ : state)
    {
        std::ostringstream log;
        const auto rows = convolver_bench::measureTable (options, log);
        state.counters["ours_over_zita"] = rows.front().oursOverZita.median;
        const double error = std::max ({ rows.front().ours.error, rows.front().zita.error, rows.front().juce.error });
        if (error > 1e-4)
            state.SkipWithError ("the engines do not compute the same convolution");
    }
}
BENCHMARK (convolverTableSmoke)->Iterations (1)->Unit (benchmark::kMillisecond);

// Preparing the layout, FFT plans included, as at every device start.
static void convolverPrepare (benchmark::State& state)
{
    for (auto _ : state)
    {
        vantor::app::Convolver conv;
        benchmark::DoNotOptimize (conv.prepare (128, (int) state.range (0), 2400, 1));
    }
}
BENCHMARK (convolverPrepare)->Arg (48000)->Arg (96000)->Unit (benchmark::kMillisecond);

// Loading an IR on the message thread: loudness measure, and resampling when the
// device runs at another rate; the exchange itself is excluded (it is refused while
// the previous one is pending).
static void convolverLoadImpulse (benchmark::State& state)
{
    vantor::app::Convolver conv;
    conv.sampleRate = (double) state.range (1);
    const auto ir = testIr ((int) state.range (0));
    const float* p = ir.data();
    for (auto _ : state)
        benchmark::DoNotOptimize (conv.loadImpulse (&p, 1, (int) ir.size(), rate));
}
BENCHMARK (convolverLoadImpulse)
    ->Args ({ 16384, 48000 })->Args ({ 48000, 48000 })->Args ({ 16384, 44100 })->Args ({ 16384, 96000 })
    ->Unit (benchmark::kMillisecond);

// Moving a pending IR into the free slot: every partition's spectrum.
static void convolverCommitPending (benchmark::State& state)
{
    vantor::app::Convolver conv;
    conv.prepare (128, 48000, 1, 1);
    const auto ir = testIr ((int) state.range (0));
    const float* p = ir.data();
    std::vector<float> z (8, 0.0f), y (8);
    const float* in = z.data();
    float* out = y.data();
    conv.loadImpulse (&p, 1, (int) ir.size(), rate);  // committed at once: an exchange is under way
    for (auto _ : state)
    {
        state.PauseTiming();
        conv.loadImpulse (&p, 1, (int) ir.size(), rate);  // stays pending
        conv.process (&in, &out, 1, 8);                    // the running exchange ends
        state.ResumeTiming();
        benchmark::DoNotOptimize (conv.commitPending());
    }
}
BENCHMARK (convolverCommitPending)->Arg (16384)->Arg (48000)->Unit (benchmark::kMillisecond);
