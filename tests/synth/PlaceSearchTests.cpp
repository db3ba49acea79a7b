#include "synth/CabForMic.h"
#include "synth/CabinetDefinitions.h"
#include "synth/DisplayCurves.h"
#include "synth/EqDesign.h"
#include "synth/PairRenderer.h"
#include "synth/PlaceScore.h"
#include "synth/PlaceSearch.h"
#include "synth/Render.h"
#include "synth/State.h"
#include "synth/StopFlag.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace vantor::synth;
using vantor::State;

namespace
{
std::vector<CandidateScore> scored (std::initializer_list<double> values)
{
    std::vector<CandidateScore> s;
    for (double v : values)
        s.push_back ({ v, 0.0 });
    return s;
}

bool contains (const std::vector<Place>& list, const Place& p)
{
    return std::any_of (list.begin(), list.end(), [&p] (const Place& q) {
        return std::abs (q.x - p.x) < 1e-12 && std::abs (q.y - p.y) < 1e-12 && std::abs (q.distance - p.distance) < 1e-12;
    });
}

// The built-in definitions with one key added to a box's " cap" section.
Definitions withCapKey (const std::string& box, const std::string& key, const std::string& value)
{
    Definitions d = loadDefinitions();
    for (auto& section : d.sections)
        if (section.name == box + " cap")
            section.keys[key] = value;
    return d;
}

State smallBoxBothOn()
{
    State s = vantor::defaultState();
    s.box = "1x12-round";
    s.micA = { true, "sm57", 0.0, 0.0, 0.03, 0.0 };
    s.micB = { true, "u87", 0.4, 0.0, 0.1, 0.0 };
    return s;
}

constexpr int bandsBelow2k = 49; // centres 40·300^(k/71) <= 2000 Hz for k = 0..48
}

TEST (PlaceThreshold, CapKeyLessThreeDecibelsOrZero)
{
    EXPECT_EQ (placeThreshold (loadDefinitions(), "4x10-classic", "pit_red_db"), 0.0);
    EXPECT_EQ (placeThreshold (loadDefinitions(), "4x10-classic", "comb_top_red_db"), 0.0);
    EXPECT_EQ (placeThreshold (withCapKey ("4x10-classic", "pit_red_db", "12.5"), "4x10-classic", "pit_red_db"), 9.5);
    EXPECT_EQ (placeThreshold (withCapKey ("4x10-classic", "pit_red_db", " "), "4x10-classic", "pit_red_db"), 0.0);
    EXPECT_EQ (placeThreshold (withCapKey ("4x10-classic", "pit_red_db", "12.5"), "1x12-round", "pit_red_db"), 0.0);
}

TEST (SmoothScore, TenPointsPerDecibelPastTheThreshold)
{
    // A comb: an impulse and a weaker echo 2 ms later, so the response has notches.
    std::vector<double> ir (4096, 0.0);
    ir[10] = 0.5;
    ir[106] = 0.4;
    std::vector<float> quantised (ir.begin(), ir.end());
    const auto depths = notchDepth (responseCurve (quantised, 48000.0));
    const double maxDepth = *std::max_element (depths.begin(), depths.end());
    ASSERT_GT (maxDepth, 3.0);

    EXPECT_NEAR (smoothScoreOfIr (ir, 0.0), -10.0 * maxDepth, 1e-4);
    EXPECT_NEAR (smoothScoreOfIr (ir, maxDepth), 0.0, 1e-4);
    EXPECT_NEAR (smoothScoreOfIr (ir, maxDepth - 1.0), -10.0, 1e-4);
    EXPECT_EQ (smoothScoreOfIr (ir, maxDepth + 5.0), 0.0);

    // A lone impulse has a flat response: no notch, nothing to pay.
    std::vector<double> impulse (4096, 0.0);
    impulse[0] = 2.0; // beyond full scale: clipped as a file would hold it
    EXPECT_EQ (smoothScoreOfIr (impulse, 0.0), 0.0);
}

TEST (BlendScore, EdgeCasesOfTheBandsAndShifts)
{
    const Cab cab = cabForMic (loadDefinitions(), "4x10-classic", pairFromState (vantor::defaultState()).a, 48000.0);
    const auto ir = render (cab, 8192, 1);

    // The same IR twice adds in phase: +3 dB everywhere, nothing to pay, no shift.
    const CandidateScore same = blendScoreOfIrs (ir, ir, 8192, 0.5, false, 0.0);
    EXPECT_EQ (same.score, 0.0);
    EXPECT_EQ (same.shift, 0.0);

    // Inverted, they cancel completely without a shift, so any shift scores higher.
    const CandidateScore inverted = blendScoreOfIrs (ir, ir, 8192, 0.5, true, 0.0);
    EXPECT_NE (inverted.shift, 0.0);
    EXPECT_LT (inverted.score, 0.0);
    EXPECT_GT (inverted.score, -72.0 * 300.0);

    // Without B every shift scores alike, and the shift nearest 0 is kept.
    const CandidateScore alone = blendScoreOfIrs (ir, ir, 8192, 0.0, false, 0.0);
    EXPECT_EQ (alone.shift, 0.0);
    EXPECT_NEAR (alone.score, 0.0, 1e-6);

    // Bands without power in either IR sit at 10·log10(1/2) dB.
    const std::vector<double> silence (8192, 0.0);
    const double half = 10.0 * std::log10 (0.5);
    for (double threshold : { 0.0, 2.0, 5.0 })
    {
        const double expected = bandsBelow2k * half + (72 - bandsBelow2k) * 0.8 * std::min (0.0, half + threshold);
        const CandidateScore quiet = blendScoreOfIrs (silence, silence, 8192, 0.5, false, threshold);
        EXPECT_NEAR (quiet.score, expected, 1e-9) << threshold;
        EXPECT_EQ (quiet.shift, 0.0);
    }
}

TEST (BlendScore, CandidateOnMicrophoneAWithItsModelAddsInPhase)
{
    State s = smallBoxBothOn();
    s.micB.model = s.micA.model;
    s.blend = 0.5;
    const BlendContext context = makeBlendContext (loadDefinitions(), s, 4096);
    EXPECT_EQ (context.spectrumA, blendSpectrumOfA (context.irA, 4096, s.blend));
    const CandidateScore onA = scoreBlendCandidate (context, Place { s.micA.x, s.micA.y, s.micA.distance, 0.0 });
    EXPECT_NEAR (onA.score, 0.0, 1e-9);
    EXPECT_EQ (onA.shift, 0.0);

    // Unaligned, A is rendered per candidate from the earlier arrival: still in phase.
    s.align = false;
    const BlendContext unaligned = makeBlendContext (loadDefinitions(), s, 4096);
    EXPECT_TRUE (unaligned.irA.empty());
    EXPECT_TRUE (unaligned.spectrumA.empty());
    const CandidateScore again = scoreBlendCandidate (unaligned, Place { s.micA.x, s.micA.y, s.micA.distance, 0.0 });
    EXPECT_NEAR (again.score, 0.0, 1e-9);
}

TEST (PlaceScore, PlaceWithoutAnIrStaysUnscored)
{
    // A cabinet of no length renders no IR: that is no smooth response and no blend.
    State s = smallBoxBothOn();
    const Definitions empty = withCapKey (s.box, "length_ms", "0");
    const Place candidate { 0.2, 0.0, 0.05, 0.0 };
    EXPECT_EQ (scoreSmoothCandidate (makeSmoothContext (empty, s, 1024), candidate), -1e30);
    EXPECT_EQ (scoreBlendCandidate (makeBlendContext (empty, s, 1024), candidate).score, -1e30);
}

TEST (PlaceCandidates, SmoothGridClampsAndDropsDuplicates)
{
    const auto around = smoothCandidates ({ 0.0, 0.0, 0.05, 0.0 });
    EXPECT_EQ (around.size(), 125u);
    EXPECT_TRUE (contains (around, { 0.0, 0.0, 0.05, 0.0 }));
    EXPECT_TRUE (contains (around, { -0.3, 0.3, 0.08, 0.0 }));

    // From 0.3 m every factor above 1 clamps onto factor 1 and is dropped.
    const auto far = smoothCandidates ({ 0.0, 0.0, 0.3, 0.0 });
    EXPECT_EQ (far.size(), 75u);
    for (const auto& p : far)
        EXPECT_LE (p.distance, 0.3);

    // Near the edge of the speaker, places beyond 1.1 radii are dropped.
    const auto edge = smoothCandidates ({ 1.0, 0.0, 0.05, 0.0 });
    EXPECT_EQ (edge.size(), 75u); // x 1.15 and 1.3 gone
    EXPECT_TRUE (contains (edge, { 1.0, 0.3, 0.05, 0.0 }));
}

TEST (PlaceCandidates, CoarseAndRefinedGridsLeaveMicrophoneAOut)
{
    MicSpec a;
    a.x = -0.15;
    a.y = 0.0;
    a.distance = 0.02;
    const auto coarse = coarseCandidates (a);
    EXPECT_EQ (coarse.size(), 95u);
    EXPECT_FALSE (contains (coarse, { -0.15, 0.0, 0.02, 0.0 }));
    EXPECT_TRUE (contains (coarse, { -0.15, 0.0, 0.04, 0.0 }));
    a.x = 0.0; // between grid points: nothing is dropped
    EXPECT_EQ (coarseCandidates (a).size(), 96u);

    // 36 places per seed, clamped to 1.05 and 0.01..0.3 m, duplicates between seeds kept.
    a.x = 5.0;
    const Place seed { 0.0, 0.0, 0.1, 0.0 };
    const auto refined = refinedCandidates ({ seed, seed }, a);
    EXPECT_EQ (refined.size(), 72u);
    EXPECT_TRUE (contains (refined, { 0.08, -0.08, 0.13, 0.0 }));
    const auto edge = refinedCandidates ({ { 1.0, 0.35, 0.29, 0.0 } }, a);
    for (const auto& p : edge)
    {
        EXPECT_LE (std::hypot (p.x, p.y), 1.05);
        EXPECT_LE (p.distance, 0.3);
    }
    // A at (0, 0, 0.095) rules out 0.09 m within 0.1 radii of it, nothing else.
    a = MicSpec {};
    a.x = 0.0;
    a.distance = 0.095;
    const auto aside = refinedCandidates ({ seed }, a);
    EXPECT_EQ (aside.size(), 31u);
    EXPECT_FALSE (contains (aside, { 0.08, 0.0, 0.09, 0.0 }));
    EXPECT_TRUE (contains (aside, { 0.08, 0.08, 0.09, 0.0 }));
    EXPECT_TRUE (contains (aside, { 0.0, 0.0, 0.11, 0.0 }));
}

TEST (CandidateOrder, ScoreThenNearnessToBThenDistance)
{
    const Place b { 0.0, 0.0, 0.05, 0.0 };
    const std::vector<Place> candidates = {
        { 0.5, 0.0, 0.05, 0 }, // 0: far
        { 0.2, 0.0, 0.09, 0 }, // 1: near, distance 0.04 off
        { 0.0, 0.2, 0.03, 0 }, // 2: as near, distance 0.02 off
        { 0.2, 0.0, 0.09, 0 }, // 3: same as 1: keeps its list place
        { 0.0, 0.0, 0.05, 0 }, // 4: unscored
        { 0.9, 0.0, 0.05, 0 }, // 5: best score
    };
    const auto scores = scored ({ -5.0, -5.0, -5.0, -5.0, -1e30, -1.0 });
    EXPECT_EQ (candidateOrder (b, candidates, scores), (std::vector<std::size_t> { 5, 2, 1, 3, 0, 4 }));
    // Only as many as there are scores.
    EXPECT_EQ (candidateOrder (b, candidates, scored ({ -2.0, -1.0 })), (std::vector<std::size_t> { 1, 0 }));
}

TEST (ChooseSmoothPlace, NearestAcceptableElseHighest)
{
    const Place current { 0.0, 0.0, 0.05, 0.0 };
    const std::vector<Place> candidates = {
        { 0.3, 0.0, 0.05, 0 },
        { 0.0, 0.0, 0.08, 0 },
        { 0.0, 0.0, 0.05, 0 },
        { 0.15, 0.0, 0.05, 0 },
    };
    struct Case
    {
        const char* what;
        std::vector<CandidateScore> scores;
        Place expected;
    };
    const Case cases[] = {
        { "all acceptable: the current place", scored ({ 0.0, -1.0, -29.0, -5.0 }), candidates[2] },
        { "one acceptable beats better-scored unacceptable ones", scored ({ -31.0, -29.9, -40.0, -30.0 }), candidates[1] },
        { "none acceptable: highest", scored ({ -50.0, -31.0, -40.0, -35.0 }), candidates[1] },
        { "equal scores: the earlier", scored ({ -40.0, -45.0, -45.0, -40.0 }), candidates[0] },
        { "unscored passed over", scored ({ -1e30, -1e30, -1e30, -60.0 }), candidates[3] },
        { "nothing scored: current", scored ({ -1e30, -1e30, -1e30, -1e30 }), current },
    };
    for (const auto& c : cases)
        EXPECT_EQ (chooseSmoothPlace (candidates, c.scores, current), c.expected) << c.what;

    // Cost counts distance in octaves at half weight: 0.1 m from 0.05 m costs 0.5,
    // as much as 0.5 radii across; the earlier of the two is kept.
    const std::vector<Place> tie = { { 0.0, 0.0, 0.1, 0 }, { 0.5, 0.0, 0.05, 0 }, { 0.4, 0.0, 0.05, 0 } };
    EXPECT_EQ (chooseSmoothPlace (tie, scored ({ 0.0, 0.0, -29.0 }), current), tie[2]);
    EXPECT_EQ (chooseSmoothPlace (tie, scored ({ 0.0, 0.0, -31.0 }), current), tie[0]);
}

TEST (EvaluateCandidatesThreaded, SameScoresForAnyThreadCountAndEveryCandidateReported)
{
    std::vector<Place> candidates;
    for (int i = 0; i < 37; ++i)
        candidates.push_back ({ 0.01 * i, -0.02 * i, 0.05 + 0.001 * i, 0.0 });
    auto scorer = [] (const Place& p) { return CandidateScore { -std::abs (p.x - 0.17) * 100.0, p.y * 10.0 }; };
    const auto one = evaluateCandidates (scorer, {}, candidates, std::nullopt, 1);
    for (unsigned threads : { 2u, 5u, 32u, 100u })
    {
        std::mutex lock;
        std::vector<Place> reported;
        auto progress = [&] (const Place& p, double score) {
            std::lock_guard<std::mutex> hold (lock);
            reported.push_back (p);
            EXPECT_EQ (score, -std::abs (p.x - 0.17) * 100.0);
            EXPECT_EQ (p.shift, p.y * 10.0);
        };
        const auto many = evaluateCandidates (scorer, progress, candidates, std::nullopt, threads);
        ASSERT_EQ (many.size(), one.size());
        for (std::size_t i = 0; i < one.size(); ++i)
        {
            EXPECT_EQ (many[i].score, one[i].score);
            EXPECT_EQ (many[i].shift, one[i].shift);
        }
        EXPECT_EQ (reported.size(), candidates.size()) << threads;
    }
    EXPECT_TRUE (evaluateCandidates (scorer, {}, {}, std::nullopt, 4).empty());
}

TEST (EvaluateCandidatesThreaded, StopDeadlineAndFailureLeaveCandidatesUnscored)
{
    std::vector<Place> candidates (40, Place { 0.0, 0.0, 0.05, 0.0 });
    std::atomic<int> calls { 0 };
    auto counting = [&calls] (const Place&) {
        calls.fetch_add (1);
        return CandidateScore { -1.0, 0.0 };
    };

    // A deadline already passed: every candidate is passed over.
    const auto late = evaluateCandidates (counting, {}, candidates, std::chrono::steady_clock::now(), 4);
    EXPECT_EQ (calls.load(), 0);
    for (const auto& s : late)
        EXPECT_EQ (s.score, -1e30);

    // The closing flag reaches every thread.
    const std::atomic<std::uint8_t> closing { 1 };
    {
        StopScope guard (&closing);
        const auto stopped = evaluateCandidates (counting, {}, candidates, std::nullopt, 4);
        EXPECT_EQ (calls.load(), 0);
        EXPECT_EQ (stopped.front().score, -1e30);
    }

    // A failing scorer ends the search; the failure arrives once no thread scores any more.
    std::atomic<int> running { 0 };
    auto failing = [&] (const Place&) {
        running.fetch_add (1);
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
        const int n = calls.fetch_add (1);
        running.fetch_sub (1);
        if (n == 5)
            throw std::runtime_error ("scorer failed");
        return CandidateScore { -1.0, 0.0 };
    };
    EXPECT_THROW (evaluateCandidates (failing, {}, candidates, std::nullopt, 4), std::runtime_error);
    EXPECT_EQ (running.load(), 0);
    const int seen = calls.load();
    EXPECT_LT (seen, 40);
    std::this_thread::sleep_for (std::chrono::milliseconds (20));
    EXPECT_EQ (calls.load(), seen);

    // A failing progress callback is a failure too.
    auto throwingProgress = [] (const Place&, double) { throw std::runtime_error ("progress failed"); };
    EXPECT_THROW (evaluateCandidates (counting, throwingProgress, candidates, std::nullopt, 3), std::runtime_error);
}

TEST (PlaceSearchThreaded, SmoothSearchKeepsTheCurrentPlaceWhenAllAreAcceptable)
{
    State s = smallBoxBothOn();
    s.micB.on = false;
    const Definitions lenient = withCapKey (s.box, "pit_red_db", "1000");
    std::atomic<int> reports { 0 };
    const Place found = smoothPlaceForMic (lenient, s, 512, [&] (const Place&, double score) {
        reports.fetch_add (1);
        EXPECT_EQ (score, 0.0);
    });
    EXPECT_EQ (found, (Place { s.micA.x, s.micA.y, s.micA.distance, 0.0 }));
    EXPECT_EQ (reports.load(), 125);
}

TEST (PlaceSearchThreaded, SameResultForAnyThreadCount)
{
    const State s = smallBoxBothOn();
    const Place quietOne = quietPlaceForB (loadDefinitions(), s, 512, {}, false, { 1 });
    EXPECT_EQ (quietPlaceForB (loadDefinitions(), s, 512, {}, false, { 7 }), quietOne);
}

TEST (PlaceSearchThreaded, BSearchAvoidsAAndShiftsInSteps)
{
    State s = smallBoxBothOn();
    s.micA.x = -0.15;
    s.micA.distance = 0.02;
    std::mutex lock;
    std::vector<Place> reported;
    auto progress = [&] (const Place& p, double score) {
        std::lock_guard<std::mutex> hold (lock);
        reported.push_back (p);
        EXPECT_LE (score, 0.0);
    };
    const Place coarse = quietPlaceForB (loadDefinitions(), s, 512, progress, false);
    EXPECT_EQ (reported.size(), 95u);
    EXPECT_FALSE (contains (reported, { -0.15, 0.0, 0.02, 0.0 }));
    EXPECT_TRUE (contains (reported, coarse));
    for (const auto& p : reported)
    {
        EXPECT_LE (std::abs (p.shift), 0.5 + 1e-12);
        EXPECT_NEAR (p.shift / 0.05, std::round (p.shift / 0.05), 1e-9);
    }

    // With time enough, the refinement scores its places around the four best, and
    // the result is the best place scored.
    std::mutex scoresLock;
    std::vector<std::pair<Place, double>> all;
    auto keep = [&] (const Place& p, double score) {
        std::lock_guard<std::mutex> hold (scoresLock);
        all.emplace_back (p, score);
    };
    const Place refined = quietPlaceForB (loadDefinitions(), s, 512, keep, true, { 0, std::chrono::hours (1) });
    EXPECT_GT (all.size(), 95u + 100u);
    double bestScore = -1e30;
    for (const auto& [p, score] : all)
        bestScore = std::max (bestScore, score);
    const auto chosen = std::find_if (all.begin(), all.end(), [&] (const auto& e) { return e.first == refined; });
    ASSERT_NE (chosen, all.end());
    EXPECT_NEAR (chosen->second, bestScore, 1e-9);

    // A budget spent before the refinement starts: no refined place is scored, and
    // the result is the coarse best.
    reported.clear();
    const Place unrefined = quietPlaceForB (loadDefinitions(), s, 512, progress, true, { 0, std::chrono::seconds (0) });
    EXPECT_EQ (unrefined, coarse);
    EXPECT_EQ (reported.size(), 95u);
}

TEST (PlaceSearchThreaded, JobSearchesTheMicrophoneItReports)
{
    // Closing from the start: nothing is scored, so the result is the searched
    // microphone's own place, which shows which microphone was searched.
    const std::atomic<std::uint8_t> closing { 1 };
    std::atomic<int> reports { 0 };
    auto progress = [&] (const Place&, double) { reports.fetch_add (1); };
    State s = smallBoxBothOn();

    struct Case
    {
        bool aOn, bOn;
        SearchedMic moved;
        bool searchB;
    };
    for (const Case c : { Case { true, false, SearchedMic::a, false }, Case { false, true, SearchedMic::b, false },
                          Case { false, false, SearchedMic::none, false } })
    {
        s.micA.on = c.aOn;
        s.micB.on = c.bOn;
        const auto outcome = runPlaceSearch (s, true, &closing, progress);
        EXPECT_EQ (outcome.moved, c.moved) << c.aOn << c.bOn;
        EXPECT_EQ (outcome.searchB, c.searchB);
        EXPECT_TRUE (outcome.error.empty());
        const auto& mic = c.moved == SearchedMic::b ? s.micB : s.micA;
        if (c.moved != SearchedMic::none)
        {
            EXPECT_EQ (outcome.place, (Place { mic.x, mic.y, mic.distance, 0.0 }));
        }
    }
    EXPECT_EQ (reports.load(), 0);
    EXPECT_EQ (stopFlag, nullptr);

    // Both on: the B search, its result for microphone B.
    s.micA.on = true;
    s.micB.on = true;
    const auto both = runPlaceSearch (s, false, &closing, progress);
    EXPECT_EQ (both.moved, SearchedMic::b);
    EXPECT_TRUE (both.searchB);

    // A failure inside the search comes back as a value.
    s.micB.on = false;
    const std::atomic<std::uint8_t> open { 0 };
    const auto failed = runPlaceSearch (s, false, &open, [] (const Place&, double) {
        throw std::runtime_error ("no room for the mark");
    });
    EXPECT_EQ (failed.moved, SearchedMic::a);
    EXPECT_NE (failed.error.find ("no room for the mark"), std::string::npos);
}
