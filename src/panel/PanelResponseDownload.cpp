/*
 * Draws one rounded frame that holds both parts of the button, then the glyph, label, divider and
 * chevron on top. The frame is worked out here from the label's width, while the contents hang on
 * downloadRect() and formatsRect(), so a change to the widths on one side has to be matched on the
 * other.
 */
#include "panel/Panel.h"

#include "panel/PaintColours.h"
#include "panel/PanelResponseDrawing.h"
#include "panel/UiGraphics.h"
#include "panel/UiLook.h"

#include <algorithm>

// The DOWNLOAD IR split button at the plot's top right: the main part with its
// glyph, the format arrow while the owner offers formats, and the format line
// under the button.
namespace vantor
{
namespace
{
using paint::withAlpha;
using paint::withAlphaByte;

// Both parts share one frame; a hovered part is lit by filling the frame again,
// cut to that part.
void lightPart (ui::Graphics& g, ui::Rectangle<int> part, ui::Rectangle<float> frame, std::uint32_t orange)
{
    g.saveState();
    // Cutting the whole frame, rather than filling the part's own rectangle, keeps the outer
    // corners rounded and the inner edge straight.
    g.clip (part);
    g.setColour (withAlphaByte (orange, 0x29));
    g.fillRoundedRect (frame, 4.0f);
    g.restoreState();
}
}

void Panel::paintDownloadButton (ui::Graphics& g) const
{
    const auto& look = ui::look();
    const auto main = downloadRect();
    const auto arrow = formatsRect();
    // A part with an empty rectangle never counts as hovered, even if hover still names it.
    const bool mainHovered = ! ui::isEmpty (main) && hover == Spot { Spot::download, -1, -1 };
    const bool arrowHovered = ! ui::isEmpty (arrow) && hover == Spot { Spot::formats, -1, -1 };

    // The arrow widens the button to the left and its right edge stays put. With a label of 90 and
    // a plot width of 900, the button is 122 wide, or 146 with formats; the frame then starts at
    // 808.5 or 784.5 and ends at 929.5 both times.
    const int buttonWidth = labelWidth ("DOWNLOAD IR") + 32 + (onFormats ? 24 : 0);
    const int plotWidth = (int) ui::roundHalfEven (plotRect().w);
    const int top = (int) ui::roundHalfEven (plotRect().y);
    const ui::Rectangle<float> frame { (float) (plotWidth - buttonWidth) + 30.5f, (float) top + 6.5f,
                                       (float) std::max (0, buttonWidth - 1), 23.0f };

    g.saveState();
    // Leaves 2.5 px around the frame on every side, enough for the half of the outline that falls
    // outside it.
    g.clip ({ plotWidth - buttonWidth + 28, top + 4, buttonWidth + 4, 28 });
    g.setColour (withAlphaByte (look.dark, 0xeb));
    g.fillRoundedRect (frame, 4.0f);
    if (mainHovered)
        lightPart (g, main, frame, look.orange);
    if (arrowHovered)
        lightPart (g, arrow, frame, look.orange);
    g.setColour (withAlphaByte (look.orange, mainHovered || arrowHovered ? 0xcc : 0x80));
    g.drawRoundedRect (frame, 4.0f, 1.1f);
    g.restoreState();

    // The download glyph: an arrow down onto a base line.
    const float cx = (float) main.x + 13.0f, glyphTop = (float) main.y;
    ui::Path glyph;
    glyph.moveTo (cx, glyphTop + 5.5f);
    glyph.lineTo (cx, glyphTop + 15.0f);
    glyph.moveTo (cx - 4.0f, glyphTop + 11.0f);
    glyph.lineTo (cx, glyphTop + 15.0f);
    glyph.lineTo (cx + 4.0f, glyphTop + 11.0f);
    glyph.moveTo (cx - 4.5f, glyphTop + 18.5f);
    glyph.lineTo (cx + 4.5f, glyphTop + 18.5f);
    g.setColour (withAlpha (look.orange, mainHovered ? 1.0 : 0.78));
    g.strokePath (glyph, responseview::roundStroke (1.6f));
    g.drawText ("DOWNLOAD IR", 13.0f, ui::justify::centredLeft,
                { (float) main.x + 24.0f, (float) top + 6.5f, (float) main.w - 24.0f, 23.0f }, 0.06f);

    if (! ui::isEmpty (arrow))
    {
        g.setColour (withAlphaByte (look.orange, 0x66));
        g.fillRect ({ (float) arrow.x, (float) arrow.y + 5.0f, 1.0f, (float) arrow.h - 10.0f });
        // The divider takes the first pixel, so the chevron is centred in what remains: an arrow
        // part at 900 and 24 wide puts it at 912.5.
        const float ax = (float) arrow.x + 1.0f + (float) (arrow.w - 1) / 2.0f;
        const float ay = (float) arrow.y + (float) arrow.h / 2.0f;
        ui::Path chevron;
        chevron.moveTo (ax - 4.5f, ay - 2.0f);
        chevron.lineTo (ax, ay + 2.5f);
        chevron.lineTo (ax + 4.5f, ay - 2.0f);
        g.setColour (withAlpha (look.orange, arrowHovered ? 1.0 : 0.78));
        g.strokePath (chevron, responseview::roundStroke (1.6f));
    }

    if (! formatLine.empty())
    {
        g.setColour (look.dimText);
        // Right-aligned to end at plotWidth + 30, level with the button's outer edge.
        g.drawText (formatLine, 13.0f, ui::justify::centredRight,
                    { (float) (plotWidth + 30 - 320), (float) top + 34.0f, 320.0f, 16.0f }, 0.0f);
    }
}
}
