#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vantor
{
// The built-in microphone pictures (`iconSvg`) parsed once, and copies of them
// recoloured by `recolourBlack`, so that a paint draws a picture without copying and
// recolouring its tree every time. The copies of the most recently used name and
// colour pairs are kept, at most `colouredIconLimit` of them: a fade asks for a new
// colour every frame. Everything is released when JUCE shuts down, while the
// component machinery the drawables are built on still exists. Message thread only.
constexpr int colouredIconLimit = 64;

// The named picture in `colour`; null for an unknown name or a text that did not
// parse. Valid until the next call.
const juce::Drawable* colouredIcon (const juce::String& name, juce::Colour colour);

// How many recoloured copies are kept now.
int colouredIconCount();
}
