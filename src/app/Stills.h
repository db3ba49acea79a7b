#pragma once

#include "panel/CabPicker.h"
#include "synth/CabinetDefinitions.h"
#include "synth/PairRenderer.h"
#include "synth/PlaceSearch.h"
#include "synth/State.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The pieces of the screenshot mode (MainComponent::writeStills) that stand on their
// own: where the pictures go, the settings they show, and how each picture's content
// is made.
namespace vantor::app::stills
{
// A folder named on the command line or in the environment: an absolute path as it
// is, anything else the path below the working folder, "~" a name like any other.
juce::File folderNamed (const juce::String& name, const juce::File& workingFolder);

// The output folder the command line names: the argument after the first "--stills",
// unless there is none or it begins with "--" ("stills" then), as folderNamed finds it.
juce::File outputFolder (const juce::StringArray& arguments, const juce::File& workingFolder);

// The settings pictured beside the Default one.
State combState();        // B at (0.4, 0) 0.3 m, blend 0.5, no alignment: a comb
State oneMicState();      // B off
State eqState();          // high-pass, low-pass and two bells at work
State flatEqState();      // the EQ on and flat

// Shows a State on a picker as a render result would: its setting, its response curve
// (from the mix as the 24-bit file holds it) and the A/B interaction curve. The render
// goes through `renderer`, 16384 points at 48 kHz. False when it fails.
bool showRender (CabPicker& picker, synth::PairRenderer& renderer, const synth::Definitions& definitions,
                 const State& state, synth::MixedIrs* rendered = nullptr);

// Runs the place search for microphone B (coarse pass only) and marks every place it
// reports on the panel, at full opacity and without fading. The search reports from
// its worker threads, so the places are collected there and marked here, on the
// calling thread, after it returns, in the order they were reported. The found place;
// the exception of a failed search passes on, with nothing marked.
synth::Place markPlacesFound (CabPicker& picker, const synth::Definitions& definitions, const State& state);

// The live spectra of the output (white noise through the mix, at a quarter of its
// level) and of the input (the noise at 0.05), as the analysers show them after 40
// publications of the engine's taps at 48 kHz.
std::pair<std::vector<float>, std::vector<float>> noiseSpectra (const std::vector<float>& mix);

// One cabinet picture: the look and the file name without extension. A box is named
// after its layout ("box-4x10") unless another box shares the layout, then after
// itself ("box-4x10-classic").
struct BoxStill
{
    int look;
    std::string baseName;
};

// Every box of the current catalogue's layout groups, in catalogue order.
std::vector<BoxStill> boxStills();

// A cabinet drawn at its physical size (420 px per metre) with a 4 px margin: the
// PNG at twice that, and the SVG document.
juce::Image boxPicture (int look);
std::string boxSvg (int look);

// A microphone icon's SVG as written to a file: its black in `colour` ("#6f6b86"),
// a width and height on the root element, and a final line break.
std::string micSvgFile (std::string svg, const std::string& colour);

// "#" and the colour's red, green and blue as lower-case hexadecimal digits.
std::string hexColour (std::uint32_t argb);
}
