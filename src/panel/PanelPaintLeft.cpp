#include "panel/PanelPaintParts.h"

#include "panel/CabinetDrawing.h"
#include "panel/Geometry.h"
#include "panel/PaintColours.h"
#include "panel/UiLook.h"

#include <algorithm>

// The left column above the band: the frame lines, one tile per box of the layout
// groups, the layout label of the hovered or selected box, and over the tiles the
// back tabs and the room row of the selected one.
namespace vantor::panelpaint
{
namespace
{
constexpr float leftWidth = 466.0f;
constexpr float frameWidth = 473.0f;

// The look whose tile (or tile horn) is under the pointer, -1 none.
int hoveredTile (const Panel& panel)
{
    const auto kind = panel.hover.kind;
    return kind == Spot::tile || kind == Spot::tileHorn ? panel.hover.sub : -1;
}

// Whether any pixel the tile paints lies within the clip: its area and outline, and
// on the selected tile the microphone dots, which may stand outside it.
bool tileShows (const Panel& panel, const ui::Graphics& g, const Panel::Tile& tile, const PanelSetup& setup)
{
    if (g.clipIntersects (ui::enclosing (tile.area, cabinetOutlineReach)))
        return true;
    const auto* look = lookAt (tile.index);
    if (tile.index != panel.selected || look == nullptr)
        return false;
    return g.clipIntersects (cabinetMicDotPixels (*look, tile.area, setup.micA))
           || g.clipIntersects (cabinetMicDotPixels (*look, tile.area, setup.micB));
}

void paintFrameLines (const Panel& panel, ui::Graphics& g)
{
    const auto area = panel.tileArea();
    g.setColour (ui::look().violet12);
    g.fillRect ({ (float) area.x, (float) (area.y + area.h - 1), (float) area.w, 1.0f });
    const float top = currentCatalogue().roomNames.empty() ? 49.0f : 73.0f;
    g.fillRect ({ 0.0f, top, frameWidth, 1.0f });
}

// Labelled by the hovered box, else the selected one: above the tallest column,
// level with the left edge of the tiles.
void paintLayoutLabel (const Panel& panel, ui::Graphics& g, const std::vector<Panel::Tile>& tiles)
{
    const int hovered = hoveredTile (panel);
    const int shown = hovered >= 0 ? hovered : panel.selected;
    if (lookAt (shown) == nullptr)
        return;
    const auto area = panel.tileArea();
    float left = leftWidth, top = (float) (area.y + area.h);
    for (const auto& tile : tiles)
    {
        left = std::min (left, tile.area.x);
        top = std::min (top, tile.area.y);
    }
    const auto& look = ui::look();
    const float raise = look.ascent (24.0f) - 0.72f * 24.0f;
    drawLabel (g, shown == panel.selected ? look.text : look.dimText, layoutLabel (shown), 0.06f,
               ui::justify::topLeft, { left, top - raise, leftWidth - left, 24.0f }, 24.0f);
}

void paintRoomRow (const Panel& panel, ui::Graphics& g)
{
    const auto& look = ui::look();
    drawLabel (g, look.dimmerText, "ROOM", 0.08f, ui::justify::centredLeft, roomTitleRect());
    for (int i = -1; i < (int) currentCatalogue().roomNames.size(); ++i)
    {
        const auto chip = roomChipRect (i);
        const bool isHovered = panel.hover == Spot { Spot::roomChip, -1, i };
        if (isHovered)
        {
            g.setColour (paint::withAlphaByte (look.violet, 0xb2));
            g.drawRoundedRect ({ chip.x - 6.0f, chip.y, chip.w + 12.0f, chip.h }, 3.0f, 1.0f);
        }
        const auto colour = panel.setup.room == i ? look.orange : isHovered ? look.text : look.dimText;
        drawLabel (g, colour, rowLabel (i), 0.06f, ui::justify::centred, chip);
    }
}
}

void paintLeftColumn (const Panel& panel, ui::Graphics& g)
{
    paintFrameLines (panel, g);

    const auto tiles = panel.tiles();
    const int hovered = hoveredTile (panel);
    const auto setup = panel.laidOutSetup();
    for (const auto& tile : tiles)
    {
        if (! tileShows (panel, g, tile, setup))
            continue;
        const bool hornHovered = panel.hover == Spot { Spot::tileHorn, -1, tile.index };
        drawCabinet (g, *lookAt (tile.index), setup, tile.index == panel.selected, tile.index == hovered,
                     hornHovered, tile.area);
    }

    paintLayoutLabel (panel, g, tiles);
    if (panel.selectedLook() == nullptr)
        return;
    paintBackTabs (panel, g);
    if (! currentCatalogue().roomNames.empty())
        paintRoomRow (panel, g);
}
}
