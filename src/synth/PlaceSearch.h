#pragma once

#include "synth/CabinetDefinitions.h"
#include "synth/PlaceScore.h"
#include "synth/State.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The microphone place searches: candidates around or across the speaker, scored on
// many threads, ordered, and one place picked. Every scored place is reported as it
// comes, so the panel can mark it while the search runs.
namespace vantor::synth
{
// Called from every search thread, possibly at the same time: must be safe to call
// concurrently. May be empty.
using PlaceProgress = std::function<void (const Place&, double score)>;

// How far a search may spread. threads 0: the machine's hardware threads. The budget
// bounds the B search's refinement, counted from the start of the whole search.
struct SearchLimits
{
    unsigned threads = 0;
    std::chrono::steady_clock::duration budget = std::chrono::seconds (2);
};

// Threads a search uses: the given count, or the hardware's, within 1..32.
unsigned searchThreads (unsigned requested);

// Scores every candidate, candidate i on thread i mod T (the calling thread and T - 1
// started ones). A thread stops taking candidates once the stop flag reads 1; after
// the deadline it passes over the rest, which keep -1e30. A failure anywhere ends the
// search: the other threads stop taking candidates and the failure passes on once
// every started thread has finished. Progress hears of every place that was scored.
using CandidateScorer = std::function<CandidateScore (const Place&)>;
std::vector<CandidateScore> evaluateCandidates (const CandidateScorer& scorer, const PlaceProgress& progress,
                                                const std::vector<Place>& candidates,
                                                std::optional<std::chrono::steady_clock::time_point> deadline,
                                                unsigned threads = 0);

// Candidate indices best first: higher score, then nearer to microphone B's current
// position, then a distance nearer to B's; stable otherwise. Unscored ones last.
std::vector<std::size_t> candidateOrder (const Place& currentB, const std::vector<Place>& candidates,
                                         const std::vector<CandidateScore>& scores);

// The smooth search's choice: among acceptable places (score above -30) the one
// nearest to the current place, else the highest score; ties keep the earlier. The
// current place when nothing was scored.
Place chooseSmoothPlace (const std::vector<Place>& candidates, const std::vector<CandidateScore>& scores,
                         const Place& current);

// The contexts the scorers read, set up once per search from the State: the searched
// microphone (A, or B when only B is on) and its pit threshold; or both microphones on,
// the comb threshold, and microphone A's Cab, first arrival and, aligned, its IR.
SmoothContext makeSmoothContext (const Definitions& definitions, const State& state, unsigned long N);
BlendContext makeBlendContext (const Definitions& definitions, const State& state, unsigned long N);

// Candidates of the smooth search around the current place: 5 x 5 steps of 0.15 driver
// radii and five distance factors; distances within 0.01..0.3 m, duplicates and places
// beyond 1.1 radii from the first driver's centre dropped.
std::vector<Place> smoothCandidates (const Place& current);

// The B search's coarse grid over the speaker, without the place microphone A sits on.
std::vector<Place> coarseCandidates (const MicSpec& micA);

// 36 places around each seed (best first), within 1.05 radii, without A's place.
std::vector<Place> refinedCandidates (const std::vector<Place>& seeds, const MicSpec& micA);

// A place near the searched microphone's current one (microphone A, or B when only B
// is on) whose response has no strong notch, the nearest such. Shift 0.
Place smoothPlaceForMic (const Definitions& definitions, const State& state, unsigned long N,
                         const PlaceProgress& progress, SearchLimits limits = {});

// A place and time shift (ms) of microphone B at which it blends with A with the least
// comb filtering: a coarse grid over the speaker, then, with refine, a closer look
// around the four best within the time budget.
Place quietPlaceForB (const Definitions& definitions, const State& state, unsigned long N,
                      const PlaceProgress& progress, bool refine, SearchLimits limits = {});

// The microphone whose placement a search moves.
enum class SearchedMic
{
    none, // both microphones off: nothing to search
    a,
    b,
};

// The result of a place-search job, a value in every case. With both microphones on
// the B search ran and `place` carries B's shift; otherwise the smooth search ran on
// the one microphone that is on, named in `moved`, and the place belongs to it alone.
struct PlaceSearchOutcome
{
    SearchedMic moved = SearchedMic::none;
    bool searchB = false;
    Place place;
    std::string error; // not empty: the search failed and `place` means nothing
};

// The search job of the render thread: points this thread's stop flag at `closing`
// for its length, takes the built-in definitions and runs the search the State asks
// for (B against A with both on, 8192 points; the smooth search otherwise, 16384).
// Nothing throws out of it.
PlaceSearchOutcome runPlaceSearch (const State& state, bool refine, const std::atomic<std::uint8_t>* closing,
                                   const PlaceProgress& progress);
}
