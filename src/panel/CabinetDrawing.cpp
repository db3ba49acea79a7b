#include "panel/CabinetDrawing.h"

#include "panel/Geometry.h"
#include "panel/PaintColours.h"
#include "panel/UiLook.h"

#include <algorithm>
#include <cmath>

namespace vantor
{
namespace
{
using paint::alphaTimes;
using paint::withAlphaByte;

constexpr std::uint32_t black = 0xff000000;
constexpr int portedBack = 1;
constexpr int roundFamily = 1;

ui::Rectangle<float> centredBox (ui::Point<float> centre, float w, float h)
{
    return { centre.x - w / 2.0f, centre.y - h / 2.0f, w, h };
}

// Metres from the box's centre (y up) to pixels in the area.
struct BoxScale
{
    ui::Point<float> centre;
    float u; // pixels per metre

    ui::Point<float> at (float x, float y) const { return { centre.x + u * x, centre.y - u * y }; }
};

// Which port the tile shows, if any: the look's own port for its own back; for
// another back, only ported shows one (the look's, else one low on the baffle).
bool portFor (const CabLook& look, int shownBack, float& x, float& y)
{
    const int own = ownBack (look.name);
    if (shownBack == own || shownBack < 0)
    {
        x = look.portX, y = look.portY;
        return look.hasPort;
    }
    if (shownBack != portedBack)
        return false;
    x = look.hasPort ? look.portX : 0.0f;
    y = look.hasPort ? look.portY : -look.height / 2.0f + 0.045f;
    return true;
}

void drawMicDot (ui::Graphics& g, std::uint32_t colour, ui::Rectangle<float> dot)
{
    if (ui::isEmpty (dot))
        return;
    g.setColour (colour);
    g.fillEllipse (dot);
}
}

void drawHorn (ui::Graphics& g, std::uint32_t c, ui::Point<float> centre, float s)
{
    const float k = std::clamp (0.01f * s, 0.7f, 1.2f);
    const auto plate = centredBox (centre, 0.12f * s, 0.065f * s);
    const auto mouth = centredBox ({ centre.x, centre.y - 0.004f * s }, 0.075f * s, 0.038f * s);
    const auto throat = centredBox ({ centre.x, centre.y - 0.007f * s }, 0.03f * s, 0.016f * s);

    g.setColour (withAlphaByte (black, 0x99));
    g.fillRoundedRect (plate, 0.014f * s);
    g.setColour (alphaTimes (c, 0.1f));
    g.fillRoundedRect ({ plate.x + k, plate.y + k, plate.w - 2.0f * k, plate.h - 2.0f * k }, 0.012f * s);
    g.setColour (withAlphaByte (black, 0x73));
    g.fillRoundedRect (mouth, 0.009f * s);
    g.setColour (black);
    g.fillRoundedRect (throat, 0.005f * s);

    g.setColour (alphaTimes (c, 0.45f));
    g.drawRoundedRect (mouth, 0.009f * s, 0.7f * k);
    g.setColour (alphaTimes (c, 0.8f));
    g.drawRoundedRect (throat, 0.005f * s, 0.7f * k);
    g.setColour (c);
    g.drawRoundedRect (plate, 0.014f * s, k);
}

void drawCabinet (ui::Graphics& g, const CabLook& look, const PanelSetup& setup, bool selected,
                  bool hovered, bool hornHovered, ui::Rectangle<float> area)
{
    if (! (look.width > 0.0f && look.height > 0.0f))
        return;
    const auto& palette = ui::look();
    const BoxScale box { { area.x + area.w / 2.0f, area.y + area.h / 2.0f }, area.w / look.width };
    const float u = box.u;
    const float corner = look.family == roundFamily ? 4.0f : 2.0f;

    g.setColour (palette.dark);
    g.fillRoundedRect (area, corner);
    const float m = std::max (0.025f * u, 1.5f);
    g.setColour (palette.darkest);
    g.fillRoundedRect ({ area.x + m, area.y + m, area.w - 2.0f * m, area.h - 2.0f * m }, 1.5f);

    if (selected)
        g.setColour (palette.orange);
    else
        g.setColour (hovered ? withAlphaByte (palette.violet, 0xb2) : palette.violet24);
    g.drawRoundedRect (area, corner, selected ? 1.5f : 1.0f);

    if (float px = 0.0f, py = 0.0f; portFor (look, selected ? setup.back : -1, px, py))
    {
        const float w = u * std::min (2.0f * (look.width / 2.0f - std::abs (px)) - 0.04f, 0.2f);
        g.setColour (black);
        g.fillRoundedRect (centredBox (box.at (px, py), w, std::max (0.035f * u, 2.0f)), 1.0f);
    }

    g.setColour (withAlphaByte (palette.violet, selected ? 0xd9 : 0x80));
    const float radius = look.driverRadius * u;
    for (const auto& [dx, dy] : look.drivers)
    {
        const auto centre = box.at (dx, dy);
        g.drawEllipse (centredBox (centre, 2.0f * radius, 2.0f * radius), 1.0f);
        g.drawEllipse (centredBox (centre, radius / 2.0f, radius / 2.0f), 0.8f);
    }

    if (look.hasHorn)
    {
        std::uint32_t colour;
        if (selected && ! setup.micA.horn)
            colour = withAlphaByte (palette.dimmerText, hornHovered ? 0xcc : 0x66);
        else
        {
            colour = withAlphaByte (palette.lilac, selected ? 0xe6 : 0x8c);
            if (hornHovered)
                colour = paint::brighter (colour, 0.4f);
        }
        drawHorn (g, colour, box.at (look.hornX, look.hornY), u);
    }

    if (! selected)
        return;
    if (setup.micBOn)
        drawMicDot (g, palette.lilac, cabinetMicDot (look, area, setup.micB));
    if (setup.micAOn)
        drawMicDot (g, palette.orange, cabinetMicDot (look, area, setup.micA));
}

ui::Rectangle<float> cabinetMicDot (const CabLook& look, ui::Rectangle<float> area, const PanelMicSetup& mic)
{
    if (look.drivers.empty() || ! (look.width > 0.0f))
        return {};
    const BoxScale box { { area.x + area.w / 2.0f, area.y + area.h / 2.0f }, area.w / look.width };
    const auto [fx, fy] = look.drivers.front();
    const float perRadius = box.u * look.driverRadius;
    const auto first = box.at (fx, fy);
    const ui::Point<float> p { first.x + mic.x * perRadius, first.y - mic.y * perRadius };
    if (! (std::isfinite (p.x) && std::isfinite (p.y)))
        return {};
    return centredBox (p, 5.0f, 5.0f);
}

ui::Rectangle<int> cabinetMicDotPixels (const CabLook& look, ui::Rectangle<float> area, const PanelMicSetup& mic)
{
    return ui::enclosing (cabinetMicDot (look, area, mic), 1.0f);
}
}
