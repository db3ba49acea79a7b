#pragma once

#include "synth/PlaceSearch.h"
#include "synth/State.h"

#include <optional>

namespace vantor::app
{
// The State that a finished place search leaves: the current State with the found
// place on the microphone the search moved (x, y and distance; for the B search with
// both microphones on, B's time shift too). Nothing when the search failed or had no
// microphone to move, or when the user has since changed the box, that microphone
// (on flag, model, position, distance or angle) or which microphones are on.
std::optional<State> stateWithFoundPlace (const State& current, const State& searched,
                                          const synth::PlaceSearchOutcome& outcome);
}
