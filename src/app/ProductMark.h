#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace vantor::app
{
// The application's square mark without its dark rounded background, for drawing on
// the header: the SVG text with its first "rect" element removed. Null when the text
// does not parse.
std::unique_ptr<juce::Drawable> productMarkFrom (const juce::String& svgText);

// productMarkFrom the built-in mark.
std::unique_ptr<juce::Drawable> builtInProductMark();
}
