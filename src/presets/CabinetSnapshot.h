#pragma once

#include "appkit/CompareHistory.h"
#include "presets/PresetStore.h"

#include <memory>

namespace vantor::app
{
// The compare history's snapshot of a setting: a "Cabinet" tree whose one property
// "state" holds the setting's preset text.
juce::ValueTree cabinetSnapshot (const State& state);

// The setting a snapshot holds, looked up in `catalogue`; the Default setting when its
// text does not read (or names a box or microphone the catalogue does not know).
State stateOfSnapshot (const juce::ValueTree& snapshot, const PanelCatalogue* catalogue);

// The main window's compare history: four registers, 64 steps of undo and of redo,
// a change recorded after 12 quiet timer ticks; it captures the host's current setting
// and applies snapshots through the host. The caller sets onChange.
std::unique_ptr<quorvane::appkit::CompareHistory> makeHistory (PresetHost& host);
}
