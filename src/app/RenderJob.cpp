#include "app/RenderJob.h"

#include "synth/CabinetDefinitions.h"

#include <algorithm>
#include <cmath>

namespace vantor::app
{
State withoutEq (State state)
{
    state.eq = EqBlock {};
    return state;
}

std::optional<RenderOutput> renderState (synth::PairRenderer& renderer, const State& state,
                                         unsigned long points, const WavMetadata& metadata)
{
    try
    {
        auto outcome = synth::mixedOrError (renderer, synth::loadDefinitions(), state.box, synth::pairFromState (state),
                                            points, renderRate);
        if (! outcome.irs || outcome.irs->mix.empty())
            return std::nullopt;
        RenderOutput output { std::move (*outcome.irs), {} };
        const auto& mix = output.irs.mix;
        output.wav = writeWav (mix.data(), mix.data() + mix.size(), std::int32_t (renderRate), 24, &metadata);
        if (output.wav.empty())
            return std::nullopt;
        return output;
    }
    catch (...)
    {
        return std::nullopt;
    }
}

bool showsResult (bool preview, std::int32_t resultGeneration, std::int32_t currentGeneration,
                  std::int32_t shownGeneration)
{
    return preview ? resultGeneration > shownGeneration : resultGeneration == currentGeneration;
}

void finishJobs (juce::ThreadPool& pool)
{
    pool.removeAllJobs (true, -1);
}

std::vector<float> quantisedAs24Bit (const std::vector<float>& mix)
{
    constexpr double full = 8388608.0; // 2^23
    std::vector<float> out (mix.size());
    std::transform (mix.begin(), mix.end(), out.begin(), [] (float x) {
        if (! std::isfinite (x))
            return 0.0f; // the WAV writer writes it as 0
        const double clamped = std::clamp (double (x), -1.0, 1.0 - 1.0 / full);
        return float (std::round (clamped * full) / full);
    });
    return out;
}
}
