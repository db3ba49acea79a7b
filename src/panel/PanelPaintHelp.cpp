#include "panel/PanelPaintParts.h"

#include "panel/PaintColours.h"
#include "panel/UiLook.h"

// The help box over the lower part of the panel: the help section's wrapped lines on
// a nearly opaque card, framed orange while pinned by a click.
namespace vantor::panelpaint
{
void paintHelpBox (const Panel& panel, ui::Graphics& g)
{
    const auto& look = ui::look();
    const auto box = toFloat (panel.helpBoxRect());
    const float w = (float) panel.width;

    g.setColour (paint::withAlphaByte (look.dark, 0xf7));
    g.fillRoundedRect (box, 6.0f);
    g.setColour (panel.helpPinned ? paint::withAlphaByte (look.orange, 0xb2) : paint::withAlphaByte (look.violet, 0x99));
    g.drawRoundedRect ({ 34.5f, box.y + 0.5f, w - 47.0f, box.h - 1.0f }, 6.0f, 1.0f);

    g.setColour (look.text);
    float top = box.y + 12.0f;
    for (const auto& line : panel.helpLines (panel.width - 74))
    {
        if (line.empty())
        {
            top += 8.0f;
            continue;
        }
        g.drawText (line, 13.0f, ui::justify::centredLeft, { 48.0f, top, w - 74.0f, 18.0f }, 0.0f);
        top += 18.0f;
    }
}
}
