/*
 * Searches for a better microphone place by building a list of candidate places, scoring them on
 * several threads and picking one from the scores. With one microphone on, the smooth path scores
 * places around the current one and prefers the nearest that is good enough. With both on, the
 * blend path scores a fixed coarse grid for B, ranks it, and may score finer places around the
 * leaders. Both paths go through evaluateCandidates, whose result lines up index by index with the
 * candidate list. A stop flag, set up by runPlaceSearch before anything is scored, ends the
 * scoring early, and places not reached keep a sentinel score.
 */
#include "synth/PlaceSearch.h"

#include "synth/CabForMic.h"
#include "synth/Render.h"
#include "synth/StopFlag.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <future>
#include <numeric>
#include <thread>

namespace vantor::synth
{
namespace
{
// Tests for this sentinel compare with -1e29, not for equality, so anything at or near -1e30
// counts as unscored.
constexpr double unscored = -1e30;
constexpr double acceptableScore = -30.0;

// A null flag means the search can't be stopped, and values other than 1 don't stop it. Relaxed
// order is enough because no other data is handed over through the flag.
bool stopped (const std::atomic<std::uint8_t>* stop)
{
    return stop != nullptr && stop->load (std::memory_order_relaxed) == 1;
}

bool sitsOn (const Place& p, const MicSpec& mic)
{
    // Both gaps must be small: with the microphone at (0.15, 0) and 0.04, a candidate at the same
    // spot and 0.07 is still a different place, since 0.03 exceeds 0.01.
    return std::hypot (p.x - mic.x, p.y - mic.y) < 0.1 && std::abs (p.distance - mic.distance) < 0.01;
}
}

unsigned searchThreads (unsigned requested)
{
    unsigned t = requested != 0 ? requested : std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the count is unknown; the lower bound turns that into
    // one thread and keeps the stride in evaluateCandidates above zero.
    return std::clamp (t, 1u, 32u);
}

std::vector<CandidateScore> evaluateCandidates (const CandidateScorer& scorer, const PlaceProgress& progress,
                                                const std::vector<Place>& candidates,
                                                std::optional<std::chrono::steady_clock::time_point> deadline,
                                                unsigned threads)
{
    // Filled with the sentinel up front, so a candidate skipped by a stop or the deadline needs no
    // further marking.
    std::vector<CandidateScore> scores (candidates.size(), CandidateScore { unscored, 0.0 });
    const std::size_t count = candidates.size();
    const std::size_t t = searchThreads (threads);
    // Read on the calling thread before any worker starts, because each worker has to be given
    // this pointer for itself.
    const auto* stop = stopFlag;
    // Set when any thread fails, so the others stop taking candidates.
    std::atomic<bool> failed { false };

    // Each index is written by exactly one thread, so the scores need no lock.
    auto run = [&] (std::size_t first) {
        try
        {
            // With 4 threads and 10 candidates, the runner starting at 1 takes 1, 5 and 9. The
            // list's order is therefore roughly the order of scoring, so early entries have the
            // best chance before a deadline.
            for (std::size_t i = first; i < count; i += t)
            {
                if (stopped (stop) || failed.load (std::memory_order_relaxed))
                    return;
                // Checked between candidates only: a scoring that has begun runs to its end, even
                // past the deadline.
                if (deadline && std::chrono::steady_clock::now() >= *deadline)
                    continue;
                const Place& c = candidates[i];
                const CandidateScore s = scorer (c);
                scores[i] = s;
                // The reported place carries the shift the scorer found, not the candidate's own.
                // A scorer may itself return a sentinel-like score, which is not reported.
                if (progress && s.score > -1e29)
                    progress (Place { c.x, c.y, c.distance, s.shift }, s.score);
            }
        }
        catch (...)
        {
            failed.store (true);
            throw;
        }
    };

    std::vector<std::future<void>> workers;
    // The calling thread is one of the runners, hence one fewer is started. With no candidates
    // this is 0, and the check below keeps the unsigned subtraction from wrapping round.
    const std::size_t wanted = std::min (t, count);
    workers.reserve (wanted > 0 ? wanted - 1 : 0);
    std::exception_ptr failure;
    try
    {
        for (std::size_t w = 1; w < wanted; ++w)
            workers.push_back (std::async (std::launch::async, [&run, stop, w] {
                // Render reads the stopFlag of the thread it runs on, so without this a render
                // called from a worker would not notice the stop.
                stopFlag = stop;
                run (w);
            }));
        run (0);
    }
    catch (...)
    {
        // Reached when run (0) threw or when a thread could not be started; workers already
        // running must be told in both cases.
        failed.store (true);
        failure = std::current_exception();
    }
    // The workers hold references to run and, through it, to the scores and other locals, so all
    // of them must finish before this function is left. Catching inside the loop keeps one failure
    // from cutting the waiting short; the first one caught is the one passed on.
    for (auto& w : workers)
    {
        try
        {
            w.get();
        }
        catch (...)
        {
            if (! failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception (failure);
    return scores;
}

std::vector<std::size_t> candidateOrder (const Place& currentB, const std::vector<Place>& candidates,
                                         const std::vector<CandidateScore>& scores)
{
    std::vector<std::size_t> order (std::min (candidates.size(), scores.size()));
    std::iota (order.begin(), order.end(), std::size_t { 0 });
    auto nearness = [&] (std::size_t i) {
        return std::hypot (candidates[i].x - currentB.x, candidates[i].y - currentB.y);
    };
    auto distanceGap = [&] (std::size_t i) { return std::abs (candidates[i].distance - currentB.distance); };
    // Scores are compared exactly, without a tolerance, because a tolerance would make the
    // ordering inconsistent for the sort. Scores -20, -18, -18 at 0.5, 0.4 and 0.1 from B give the
    // order 2, 1, 0.
    std::stable_sort (order.begin(), order.end(), [&] (std::size_t i, std::size_t j) {
        if (scores[i].score != scores[j].score)
            return scores[i].score > scores[j].score;
        if (nearness (i) != nearness (j))
            return nearness (i) < nearness (j);
        return distanceGap (i) < distanceGap (j);
    });
    return order;
}

Place chooseSmoothPlace (const std::vector<Place>& candidates, const std::vector<CandidateScore>& scores,
                         const Place& current)
{
    // Doubling or halving the distance costs as much as moving 0.5 sideways: going from 0.05 to
    // 0.10 gives log2 = 1, times 0.5. Both distances must be positive for the logarithm.
    auto cost = [&current] (const Place& p) {
        return std::hypot (std::hypot (p.x - current.x, p.y - current.y),
                           0.5 * std::abs (std::log2 (p.distance / current.distance)));
    };
    const std::size_t n = std::min (candidates.size(), scores.size());
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < n; ++i)
    {
        const double s = scores[i].score;
        if (s <= -1e29)
            continue;
        if (! best)
        {
            best = i;
            continue;
        }
        const double b = scores[*best].score;
        const bool acceptable = s > acceptableScore;
        const bool bestAcceptable = b > acceptableScore;
        // An acceptable place beats any unacceptable one; among acceptable ones only the cost
        // counts, not the score. Scores -40, -35, -28, -10 with costs 0.3, 0.2, 0.15, 0.3 move the
        // choice to -35, then to -28, and leave it there because -10 lies farther away.
        if (acceptable && ! bestAcceptable)
            best = i;
        else if (acceptable && bestAcceptable)
        {
            if (cost (candidates[i]) < cost (candidates[*best]))
                best = i;
        }
        else if (! acceptable && ! bestAcceptable && s > b)
            best = i;
    }
    if (! best)
        return Place { current.x, current.y, current.distance, 0.0 };
    const Place& p = candidates[*best];
    return Place { p.x, p.y, p.distance, 0.0 };
}

SmoothContext makeSmoothContext (const Definitions& definitions, const State& state, unsigned long N)
{
    SmoothContext context;
    // Only the address is kept, so the definitions must outlive the context.
    context.definitions = &definitions;
    context.box = state.box;
    context.N = N;
    context.spec = pairFromState (state).a;
    context.threshold = placeThreshold (definitions, state.box, "pit_red_db");
    return context;
}

BlendContext makeBlendContext (const Definitions& definitions, const State& state, unsigned long N)
{
    BlendContext context;
    context.definitions = &definitions;
    context.state = state;
    // The scoring works on a copy with both microphones switched on, while context.state keeps the
    // State as given. The pair below is built from the copy, so the flags must be set first.
    context.working = state;
    context.working.micA.on = true;
    context.working.micB.on = true;
    context.N = N;
    context.threshold = placeThreshold (definitions, state.box, "comb_top_red_db");
    context.pair = pairFromState (context.working);
    context.cabA = cabForMic (definitions, state.box, context.pair.a, scoreRate);
    context.tA = earliestArrival (context.cabA);
    // Aligned, A's IR is the same for every candidate: render it once, on all bins' workers.
    if (context.working.align)
    {
        context.cabA.firstArrivalS = context.tA;
        context.irA = render (context.cabA, N, 0);
        // Render returns an empty result when it fails, and the spectrum then stays unset. A
        // render cut short by a stop returns zeros instead, and those do pass through here.
        if (! context.irA.empty())
            context.spectrumA = blendSpectrumOfA (context.irA, N, context.working.blend);
    }
    return context;
}

std::vector<Place> smoothCandidates (const Place& current)
{
    const double steps[] = { -0.3, -0.15, 0.0, 0.15, 0.3 };
    const double factors[] = { 0.6, 0.8, 1.0, 1.25, 1.6 };
    std::vector<Place> candidates;
    for (double dx : steps)
        for (double dy : steps)
            for (double f : factors)
            {
                const Place p { current.x + dx, current.y + dy, std::clamp (f * current.distance, 0.01, 0.3), 0.0 };
                // Clamping creates the duplicates: at a current distance of 0.012 the factors 0.6
                // and 0.8 give 0.0072 and 0.0096, both raised to 0.01, and only the first is kept.
                // The zero step with factor 1.0 lists the current place itself when it is within
                // the limits, so staying put can win at no cost.
                const bool listed = std::any_of (candidates.begin(), candidates.end(), [&p] (const Place& q) {
                    return std::abs (p.x - q.x) <= 1e-9 && std::abs (p.y - q.y) <= 1e-9
                           && std::abs (p.distance - q.distance) <= 1e-9;
                });
                if (! listed && ! (std::hypot (p.x, p.y) > 1.1))
                    candidates.push_back (p);
            }
    return candidates;
}

std::vector<Place> coarseCandidates (const MicSpec& micA)
{
    std::vector<Place> candidates;
    // 8 x 3 x 4 gives 96 places before A's is dropped. Their order matters, since candidateOrder
    // keeps it for complete ties.
    for (double x : { -0.9, -0.65, -0.4, -0.15, 0.15, 0.4, 0.65, 0.9 })
        for (double y : { -0.35, 0.0, 0.35 })
            for (double d : { 0.02, 0.04, 0.07, 0.12 })
            {
                const Place p { x, y, d, 0.0 };
                if (! sitsOn (p, micA))
                    candidates.push_back (p);
            }
    return candidates;
}

std::vector<Place> refinedCandidates (const std::vector<Place>& seeds, const MicSpec& micA)
{
    std::vector<Place> candidates;
    for (const Place& seed : seeds)
        for (double dx : { -0.08, 0.0, 0.08 })
            for (double dy : { -0.08, 0.0, 0.08 })
                for (double f : { 0.75, 0.9, 1.1, 1.3 })
                {
                    // Coarse seeds lie at 0.02 to 0.12, which the factors turn into 0.015 to
                    // 0.156, so the distance limits don't touch them. The sideways limits are a
                    // square; the radius test below trims its corners: seed (0.9, 0.35) moved to
                    // (0.98, 0.43) has radius 1.07 and is dropped.
                    const Place p { std::clamp (seed.x + dx, -1.05, 1.05), std::clamp (seed.y + dy, -1.05, 1.05),
                                    std::clamp (f * seed.distance, 0.01, 0.3), 0.0 };
                    // Duplicates between seeds are kept: each belongs to its own seed.
                    if (! (std::hypot (p.x, p.y) > 1.05) && ! sitsOn (p, micA))
                        candidates.push_back (p);
                }
    return candidates;
}

Place smoothPlaceForMic (const Definitions& definitions, const State& state, unsigned long N,
                         const PlaceProgress& progress, SearchLimits limits)
{
    const SmoothContext context = makeSmoothContext (definitions, state, N);
    const Place current { context.spec.x, context.spec.y, context.spec.distance, 0.0 };
    const auto candidates = smoothCandidates (current);
    // No deadline is passed, so the budget in limits has no effect on this search; only the thread
    // count does.
    const auto scores = evaluateCandidates (
        [&context] (const Place& p) { return CandidateScore { scoreSmoothCandidate (context, p), 0.0 }; },
        progress, candidates, std::nullopt, limits.threads);
    return chooseSmoothPlace (candidates, scores, current);
}

Place quietPlaceForB (const Definitions& definitions, const State& state, unsigned long N,
                      const PlaceProgress& progress, bool refine, SearchLimits limits)
{
    // The refinement's budget counts from here: the coarse grid spends it too.
    const auto start = std::chrono::steady_clock::now();
    const BlendContext context = makeBlendContext (definitions, state, N);
    const Place currentB { context.pair.b.x, context.pair.b.y, context.pair.b.distance, 0.0 };
    // All search threads share this one context, which is why it is const and complete before
    // scoring starts.
    auto scorer = [&context] (const Place& p) { return scoreBlendCandidate (context, p); };

    const auto coarse = coarseCandidates (context.pair.a);
    // The coarse grid has no deadline. If it uses up the whole budget, the refined places stay
    // unscored and can't replace the coarse best.
    const auto coarseScores = evaluateCandidates (scorer, progress, coarse, std::nullopt, limits.threads);
    const auto order = candidateOrder (currentB, coarse, coarseScores);

    std::vector<Place> refined;
    std::vector<CandidateScore> refinedScores;
    if (refine)
    {
        std::vector<Place> seeds;
        for (std::size_t s = 0; s < std::min<std::size_t> (4, order.size()); ++s)
            seeds.push_back (coarse[order[s]]);
        refined = refinedCandidates (seeds, context.pair.a);
        refinedScores = evaluateCandidates (scorer, progress, refined, start + limits.budget, limits.threads);
    }

    if (order.empty())
        return currentB;
    // If a stop left everything unscored, the front is simply the coarse place nearest to B, with
    // shift 0.
    Place best = coarse[order.front()];
    best.shift = coarseScores[order.front()].shift;
    double bestScore = coarseScores[order.front()].score;
    for (std::size_t i = 0; i < refined.size(); ++i)
        if (refinedScores[i].score > bestScore + 1e-9)
        {
            best = refined[i];
            best.shift = refinedScores[i].shift;
            bestScore = refinedScores[i].score;
        }
    return best;
}

PlaceSearchOutcome runPlaceSearch (const State& state, bool refine, const std::atomic<std::uint8_t>* closing,
                                   const PlaceProgress& progress)
{
    PlaceSearchOutcome outcome;
    outcome.searchB = state.micA.on && state.micB.on;
    // The smooth search moves the microphone that pairFromState renders first: A, or
    // B when only B is on. With both off there is nothing to move.
    if (outcome.searchB || ! state.micA.on)
        outcome.moved = state.micB.on ? SearchedMic::b : SearchedMic::none;
    else
        outcome.moved = SearchedMic::a;
    // Leaves before the definitions are loaded; error stays empty, so callers must look at moved
    // to tell this case.
    if (outcome.moved == SearchedMic::none)
        return outcome;

    // Must come before the search, because evaluateCandidates copies this thread's stopFlag when
    // it is called.
    const StopScope scope (closing);
    try
    {
        const Definitions& definitions = loadDefinitions();
        // Both sizes are powers of two, as render requires. SearchLimits is left at its defaults,
        // so the refinement gets two seconds from the start of the search.
        outcome.place = outcome.searchB ? quietPlaceForB (definitions, state, 8192, progress, refine)
                                        : smoothPlaceForMic (definitions, state, 16384, progress);
    }
    catch (const std::exception& e)
    {
        outcome.error = std::string ("The microphone place search failed: ") + e.what();
    }
    catch (...)
    {
        outcome.error = "The microphone place search failed.";
    }
    return outcome;
}
}
