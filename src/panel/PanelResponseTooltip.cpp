#include "panel/Panel.h"

#include "panel/FrequencyText.h"
#include "panel/PaintColours.h"
#include "panel/PanelResponseDrawing.h"
#include "panel/UiGraphics.h"
#include "panel/UiLook.h"

#include <algorithm>
#include <cmath>

// The EQ's value tooltip: what the bell or filter under the pointer, or being
// dragged, is set to, in a box above its handle (below it near the plot's top).
namespace vantor
{
namespace
{
std::string bellText (const BellBand& bell)
{
    return formatHz (bell.hz) + "  " + (bell.db > 0.0 ? "+" : "") + fixedText (bell.db, 1) + " DB  Q "
           + fixedText (bell.q, 2);
}

std::string filterText (const char* name, double hz, int slope)
{
    return std::string (name) + " " + (hz > 0.0 ? formatHz (hz) : "OFF") + "  " + std::to_string (slope)
           + " DB/OCT";
}
}

Panel::EqTooltip Panel::eqTooltip() const
{
    const auto eq = laidOutSetup().eq;
    EqTooltip tip;
    if (! eq.on)
        return tip;
    for (int i = 0; i < 3; ++i)
        if (bellActive (i))
            tip = { bellText (eq.bells[(std::size_t) i]), bellHandle (i) };

    const auto plot = plotRect();
    const float middle = plot.y + plot.h / 2.0f;
    if (filterLit (0))
        tip = { filterText ("HPF", eq.highPassHz, eq.highPassSlope), { filterLineX (0), middle } };
    if (filterLit (1))
        tip = { filterText ("LPF", eq.lowPassHz, eq.lowPassSlope), { filterLineX (1), middle } };
    return tip;
}

// The box keeps 2 px inside the plot's left and right edges, and flips below the
// anchor where above it would leave the plot.
void Panel::paintEqTooltip (ui::Graphics& g) const
{
    const auto tip = eqTooltip();
    if (tip.text.empty())
        return;
    const auto& look = ui::look();
    const auto plot = plotRect();
    const float w = (float) labelWidth (tip.text.c_str()) + 16.0f;
    const auto [ax, ay] = tip.anchor;
    const float x = ax - w / 2.0f < 38.0f ? 38.0f : std::min (plot.x + plot.w - w - 2.0f, ax - w / 2.0f);
    const float y = ay - 36.0f < plot.y ? ay + 14.0f : ay - 36.0f;

    g.setColour (paint::withAlphaByte (look.dark, 0xf0));
    g.fillRoundedRect ({ x, y, w, 22.0f }, 4.0f);
    g.setColour (paint::withAlphaByte (look.orange, 0x99));
    g.drawRoundedRect ({ x + 0.5f, y + 0.5f, std::max (0.0f, w - 1.0f), 21.0f }, 4.0f, 1.0f);
    g.setColour (look.text);
    g.drawText (tip.text, 13.0f, ui::justify::centred, { x, y, w, 22.0f }, 0.04f);
}
}
