#include "app/FoundPlace.h"

namespace vantor::app
{
namespace
{
MicPlacement& micOf (State& s, synth::SearchedMic mic)
{
    return mic == synth::SearchedMic::a ? s.micA : s.micB;
}

const MicPlacement& micOf (const State& s, synth::SearchedMic mic)
{
    return mic == synth::SearchedMic::a ? s.micA : s.micB;
}

bool samePlacement (const MicPlacement& a, const MicPlacement& b)
{
    return a.on == b.on && a.model == b.model && a.x == b.x && a.y == b.y && a.distance == b.distance
           && a.angle == b.angle;
}
}

std::optional<State> stateWithFoundPlace (const State& current, const State& searched,
                                          const synth::PlaceSearchOutcome& outcome)
{
    if (! outcome.error.empty() || outcome.moved == synth::SearchedMic::none)
        return std::nullopt;
    if (current.box != searched.box || ! samePlacement (micOf (current, outcome.moved), micOf (searched, outcome.moved))
        || (current.micA.on && current.micB.on) != outcome.searchB)
        return std::nullopt;

    State placed = current;
    auto& mic = micOf (placed, outcome.moved);
    mic.x = outcome.place.x;
    mic.y = outcome.place.y;
    mic.distance = outcome.place.distance;
    if (outcome.searchB)
        placed.shift = outcome.place.shift;
    return placed;
}
}
