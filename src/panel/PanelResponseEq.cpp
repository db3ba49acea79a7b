#include "panel/Panel.h"

#include "panel/PaintColours.h"
#include "panel/PanelResponseDrawing.h"
#include "panel/UiGraphics.h"
#include "panel/UiLook.h"
#include "synth/EqDesign.h"

#include <algorithm>
#include <cmath>

// The EQ on the plot: its magnitude curve, the high-pass and low-pass markers with
// their name chips, the three bell handles, and the EQ toggle.
namespace vantor
{
namespace
{
using paint::withAlpha;
using paint::withAlphaByte;

constexpr double eqDesignRate = 48000.0;
const char* const filterNames[] { "HPF", "LPF" };
}

bool Panel::filterLit (int i) const
{
    return (dragMode == dragFilter && eqDrag == i) || hover == Spot { Spot::filter, -1, i };
}

bool Panel::bellActive (int i) const
{
    return (dragMode == dragBell && eqDrag == i) || hover == Spot { Spot::bell, -1, i };
}

void Panel::paintEqCurve (ui::Graphics& g) const
{
    const auto sections = synth::designEq (laidOutSetup().eq, eqDesignRate);
    const auto plot = plotRect();
    responseview::BrokenLine line;
    for (const float hz : synth::displayGrid())
        line.add (freqToX (hz), plot.y + responseview::levelFraction (synth::eqMagnitude (sections, hz)) * plot.h);
    if (line.empty())
        return;
    g.setColour (withAlphaByte (ui::look().orange, 0xd9));
    g.strokePath (line.path(), responseview::roundStroke (1.4f));
}

// A filter that is off keeps its marker on the plot's edge, faint, drawn just
// inside the edge.
void Panel::paintFilterMarkers (ui::Graphics& g) const
{
    const auto& look = ui::look();
    const auto eq = laidOutSetup().eq;
    const auto plot = plotRect();
    const float bottom = plot.y + plot.h;
    for (int i = 0; i < 2; ++i)
    {
        const bool lit = filterLit (i);
        const bool on = (i == 0 ? eq.highPassHz : eq.lowPassHz) > 0.0;
        const float offset = on ? 0.0f : i == 0 ? 1.0f : -2.0f;
        const float x = filterLineX (i) + offset - 0.6f;
        const float lineWidth = lit ? 1.8f : 1.2f;

        g.setColour (withAlpha (look.orange, lit ? 1.0 : on ? 0.7 : 0.3));
        for (float y = plot.y; y < bottom; y += 8.0f)
            g.fillRect ({ x, y, lineWidth, std::min (4.0f, bottom - y) });

        auto chip = filterLabelRect (i);
        chip = { chip.x + 0.5f, chip.y + 0.5f, chip.w - 1.0f, chip.h - 1.0f };
        g.setColour (withAlphaByte (look.dark, 0xeb));
        g.fillRoundedRect (chip, 4.0f);
        g.setColour (on ? withAlpha (look.orange, lit ? 1.0 : 0.6) : lit ? look.dimText : look.dimmerText);
        g.drawRoundedRect (chip, 4.0f, 1.0f);
        g.setColour (on ? look.orange : lit ? look.text : look.dimText);
        g.drawText (filterNames[i], 13.0f, ui::justify::centred, chip, 0.06f);
    }
}

// A bell at 0 dB does nothing yet and is drawn as a ring; any other gain fills it.
// Handles sit where the hit test looks for them: a bell set beyond the plot's range
// is held on the plot's edge rather than drawn outside, where the clip would hide it.
void Panel::paintBellHandles (ui::Graphics& g) const
{
    const auto& look = ui::look();
    const auto eq = laidOutSetup().eq;
    for (int i = 0; i < 3; ++i)
    {
        const bool active = bellActive (i);
        const auto p = bellHandle (i);
        const float r = active ? 6.0f : 5.0f;
        const ui::Rectangle<float> dot { p.x - r, p.y - r, 2.0f * r, 2.0f * r };
        g.setColour (withAlphaByte (look.dark, 0xff));
        g.fillEllipse (dot);
        g.setColour (active ? paint::brighter (look.orange, 0.3f) : look.orange);
        if (std::abs (eq.bells[(std::size_t) i].db) < 0.05)
        {
            const float ring = std::max (0.0f, 2.0f * r - 1.4f);
            g.drawEllipse ({ dot.x + 0.7f, dot.y + 0.7f, ring, ring }, 1.4f);
        }
        else
        {
            g.fillEllipse (dot);
        }
    }
}

void Panel::paintEqToggle (ui::Graphics& g) const
{
    const auto& look = ui::look();
    const bool on = laidOutSetup().eq.on;
    const float t = (float) ui::roundHalfEven (plotRect().y) + 6.0f;
    g.setColour (on ? look.orange : hover == Spot { Spot::eqButton, -1, -1 } ? look.text : look.dimText);
    g.drawRoundedRect ({ 44.0f, t + 6.0f, 12.0f, 12.0f }, 2.0f, 1.3f);
    if (on)
        g.fillRoundedRect ({ 47.0f, t + 9.0f, 6.0f, 6.0f }, 1.0f);
    g.drawText ("EQ", 13.0f, ui::justify::centredLeft, { 62.0f, t, (float) labelWidth ("EQ") + 6.0f, 24.0f }, 0.06f);
}
}
