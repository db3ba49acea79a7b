#include "synth/DisplayCurves.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
// A decaying, ringing IR of the length a final render delivers.
std::vector<float> renderedLikeIr (double phase)
{
    std::vector<float> ir (16384);
    for (std::size_t i = 0; i < ir.size(); ++i)
    {
        const double t = static_cast<double> (i);
        ir[i] = static_cast<float> (std::exp (-t / 1500.0) * (std::sin (0.031 * t + phase) + 0.4 * std::sin (0.17 * t)));
    }
    ir[0] = 1.0f;
    return ir;
}
}

// Both curves are computed after every render result, on the message thread.
static void responseCurveOf16384Samples (benchmark::State& state)
{
    const auto ir = renderedLikeIr (0.0);
    for (auto _ : state)
        benchmark::DoNotOptimize (vantor::synth::responseCurve (ir, 48000.0));
}
BENCHMARK (responseCurveOf16384Samples)->Unit (benchmark::kMillisecond);

static void blendCurveOf16384Samples (benchmark::State& state)
{
    const auto a = renderedLikeIr (0.0);
    const auto b = renderedLikeIr (1.3);
    for (auto _ : state)
        benchmark::DoNotOptimize (vantor::blendCurve (a, b, 48000.0));
}
BENCHMARK (blendCurveOf16384Samples)->Unit (benchmark::kMillisecond);
