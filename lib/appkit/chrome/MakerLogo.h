#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The maker's logo: a three-tone drawing on an 850 x 865 view box, built into the
// program as SVG, with fills of three tones: #fff, #999 and #444.
namespace quorvane::appkit::chrome
{
// The logo in a colour, owned by a cache that lasts until JUCE shuts down; call from
// the message thread. White gives the logo as drawn; another colour gives a copy made
// on first request in which the white parts take the colour, the #999 parts the
// colour with red, green and blue scaled by 0.8 and the #444 parts by 0.45 (alpha
// kept). Null only when the built-in drawing cannot be parsed.
const juce::Drawable* drawMakerLogo (juce::Colour colour);
}
