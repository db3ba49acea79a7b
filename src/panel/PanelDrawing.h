#pragma once

#include "panel/UiGraphics.h"

#include <cstdint>
#include <string>

// Small pieces of the panel's painting that several of its areas draw: framed text
// buttons, the voicing pictograms of the speaker chips, and the back-tab and wall-tab
// pictograms. Colours come from the drawing look (panel/UiLook.h).
namespace vantor
{
class Panel;

// A framed button with its label centred: orange while it asks for confirmation,
// lighter while hovered. Nothing for an empty rectangle.
void drawTextButton (ui::Graphics& g, const char* text, ui::Rectangle<int> r, bool confirming, bool hovered);

// A speaker option's voicing as a curve across the box (`voicingShape` of the
// option's name), or for the empty name a small loudspeaker, stroked `thickness`
// wide in `colour`.
void drawVoicingGlyph (ui::Graphics& g, const std::string& name, std::uint32_t colour,
                       ui::Rectangle<float> box, float thickness);

// The voicing curve's height at t (0..1 across) as a share of the box's height from
// its top: 0 top, 1 bottom. A name without a shape gives a flat 0.5.
float voicingShape (const std::string& name, float t);

// Back tab `tab` of the panel's tab strip: a side section of the cabinet, front at
// the left, drawn in `box`; orange when it is the back in use.
void drawBackTab (const Panel& panel, ui::Graphics& g, int tab, ui::Rectangle<float> box);

// The WALL tab: a brick wall drawn in `box`; orange while the wall is on.
void drawWallTab (const Panel& panel, ui::Graphics& g, ui::Rectangle<float> box);
}
