#pragma once

#include "presets/WavWriter.h"
#include "synth/PairRenderer.h"
#include "synth/State.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>
#include <vector>

// The pieces of the main window's render job that need no window: the render itself,
// which results are shown, the copy of a mix the response curve is drawn from, and
// the end of the pool the jobs run on.
namespace vantor::app
{
inline constexpr double renderRate = 48000.0;
inline constexpr unsigned long fullPoints = 16384;
inline constexpr unsigned long shortPoints = 8192; // a preview whose geometry changed

// The State with the EQ set aside: what a preview compares to tell whether more than
// the EQ changed since the previous request.
State withoutEq (State state);

struct RenderOutput
{
    synth::MixedIrs irs;
    std::vector<std::uint8_t> wav; // the mix at 48 kHz, 24 bit, with the metadata
};

// Renders the State's pair at `points` and 48 kHz and writes the mix as a WAV file.
// Nothing, and nothing thrown, when the render or the file fails.
std::optional<RenderOutput> renderState (synth::PairRenderer& renderer, const State& state,
                                         unsigned long points, const WavMetadata& metadata);

// Whether a posted result is shown: a final one only while it is the newest request,
// a preview whenever it is newer than the result shown last.
bool showsResult (bool preview, std::int32_t resultGeneration, std::int32_t currentGeneration,
                  std::int32_t shownGeneration);

// Removes the jobs that have not started and waits for the running one however long
// it takes: until it returns it uses the renderer and flags of the job's owner.
void finishJobs (juce::ThreadPool& pool);

// The mix as the 24-bit file holds it: each sample clamped to -1 .. 1 - 2^-23 and
// rounded (halves away from zero) to a multiple of 2^-23; a sample that is not
// finite is 0, as the file writes it.
std::vector<float> quantisedAs24Bit (const std::vector<float>& mix);
}
