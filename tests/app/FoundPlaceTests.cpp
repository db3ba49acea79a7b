#include "app/FoundPlace.h"

#include <gtest/gtest.h>

using vantor::State;
using vantor::app::stateWithFoundPlace;
using vantor::synth::PlaceSearchOutcome;
using vantor::synth::SearchedMic;

namespace
{
State withMics (bool a, bool b)
{
    auto s = vantor::defaultState();
    s.micA.on = a;
    s.micB.on = b;
    s.shift = 0.25;
    return s;
}

PlaceSearchOutcome found (SearchedMic moved, bool searchB)
{
    return { moved, searchB, { 0.4, -0.2, 0.3, 1.5 }, {} };
}
}

TEST (FoundPlace, GoesToTheMicrophoneTheSearchMoved)
{
    const auto both = withMics (true, true);
    const auto b = stateWithFoundPlace (both, both, found (SearchedMic::b, true));
    ASSERT_TRUE (b.has_value());
    EXPECT_EQ (b->micB.x, 0.4);
    EXPECT_EQ (b->micB.y, -0.2);
    EXPECT_EQ (b->micB.distance, 0.3);
    EXPECT_EQ (b->shift, 1.5);
    EXPECT_EQ (b->micA, both.micA);
    EXPECT_EQ (b->micB.angle, both.micB.angle);
    EXPECT_EQ (b->micB.model, both.micB.model);

    const auto onlyA = withMics (true, false);
    const auto a = stateWithFoundPlace (onlyA, onlyA, found (SearchedMic::a, false));
    ASSERT_TRUE (a.has_value());
    EXPECT_EQ (a->micA.x, 0.4);
    EXPECT_EQ (a->micA.distance, 0.3);
    EXPECT_EQ (a->micB, onlyA.micB);
    EXPECT_EQ (a->shift, 0.25); // the smooth search leaves the shift

    // Microphone B alone: B moves, without a shift.
    const auto onlyB = withMics (false, true);
    const auto placed = stateWithFoundPlace (onlyB, onlyB, found (SearchedMic::b, false));
    ASSERT_TRUE (placed.has_value());
    EXPECT_EQ (placed->micB.x, 0.4);
    EXPECT_EQ (placed->micA, onlyB.micA);
    EXPECT_EQ (placed->shift, 0.25);
}

TEST (FoundPlace, DroppedWhenTheSettingMovedOnOrTheSearchFailed)
{
    const auto searched = withMics (true, true);
    const auto bFound = found (SearchedMic::b, true);
    struct Case
    {
        const char* what;
        std::function<void (State&)> change;
        bool applies;
    };
    const std::vector<Case> cases {
        { "microphone A moved", [] (State& s) { s.micA.x = 0.9; }, true },
        { "the blend changed", [] (State& s) { s.blend = 0.9; }, true },
        { "another box", [] (State& s) { s.box = "2x10-classic"; }, false },
        { "B moved", [] (State& s) { s.micB.x += 0.01; }, false },
        { "B further away", [] (State& s) { s.micB.distance = 0.5; }, false },
        { "B turned", [] (State& s) { s.micB.angle = 30.0; }, false },
        { "B's model", [] (State& s) { s.micB.model = "sm57"; }, false },
        { "A switched off", [] (State& s) { s.micA.on = false; }, false },
        { "B switched off", [] (State& s) { s.micB.on = false; }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto current = searched;
        c.change (current);
        const auto placed = stateWithFoundPlace (current, searched, bFound);
        EXPECT_EQ (placed.has_value(), c.applies);
        if (placed)
        {
            auto expected = current;
            expected.micB.x = 0.4;
            expected.micB.y = -0.2;
            expected.micB.distance = 0.3;
            expected.shift = 1.5;
            EXPECT_EQ (*placed, expected);
        }
    }

    auto failed = bFound;
    failed.error = "The microphone place search failed.";
    EXPECT_FALSE (stateWithFoundPlace (searched, searched, failed).has_value());
    const auto silent = withMics (false, false);
    EXPECT_FALSE (stateWithFoundPlace (silent, silent, PlaceSearchOutcome {}).has_value());
}
