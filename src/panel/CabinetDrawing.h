#pragma once

#include "panel/UiGraphics.h"
#include "synth/Catalogue.h"
#include "synth/PanelSetup.h"

#include <cstdint>

// A cabinet seen from the front, drawn to physical scale: the panel's tiles and the
// screenshot mode's cabinet pictures both come from here.
namespace vantor
{
// One cabinet tile filling `area` (the look's width and height in metres scaled to
// it): body, baffle, outline, port, drivers, horn and, on the selected tile, the
// microphone places of `setup`. The selected tile shows the setup's back and horn
// switch, every other tile the box's own back with its horn on.
void drawCabinet (ui::Graphics& g, const CabLook& look, const PanelSetup& setup, bool selected,
                  bool hovered, bool hornHovered, ui::Rectangle<float> area);

// The box the selected tile's dot for `mic` covers within a tile filling `area`;
// empty when the look has no driver or the place is not finite.
ui::Rectangle<float> cabinetMicDot (const CabLook& look, ui::Rectangle<float> area, const PanelMicSetup& mic);
// The whole pixels that dot touches, its antialiased edge included.
ui::Rectangle<int> cabinetMicDotPixels (const CabLook& look, ui::Rectangle<float> area, const PanelMicSetup& mic);

// How far past its area a tile's outline can reach.
constexpr float cabinetOutlineReach = 2.0f;

// The horn plate with its mouth and throat, centred on `centre`, at `pixelsPerMetre`.
void drawHorn (ui::Graphics& g, std::uint32_t colour, ui::Point<float> centre, float pixelsPerMetre);
}
