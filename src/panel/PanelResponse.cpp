/*
 * Paints the band in layers that share the geometry of plotRect(). The backdrop, the interaction
 * strip and the spectra lie under the grid, and the curves and EQ controls above it. The grid has
 * to come before the clip is set, because its frequency labels hang below the plot and would be
 * cut away.
 */
#include "panel/Panel.h"

#include "panel/PaintColours.h"
#include "panel/PanelResponseDrawing.h"
#include "panel/UiGraphics.h"
#include "panel/UiLook.h"

#include <algorithm>

// The lower band's drawing order, its backdrop and its grid. Everything from the
// curves on stays inside the plot, 2 px above and below included.
namespace vantor
{
namespace
{
struct GridLabel
{
    double value;
    const char* text;
};

constexpr GridLabel frequencyLabels[] { { 50, "50" },    { 100, "100" }, { 200, "200" }, { 500, "500" },
                                        { 1000, "1k" }, { 2000, "2k" }, { 5000, "5k" }, { 10000, "10k" } };

constexpr GridLabel gainLabels[] { { 10, "+10" }, { 0, "0" }, { -10, "-10" }, { -20, "-20" }, { -30, "-30" } };
}

void Panel::paintResponse (ui::Graphics& g) const
{
    paintBandBackdrop (g);
    paintInteraction (g);
    if (selected >= 0 && spectrumShown && spectrumEnabled)
        paintSpectra (g);
    paintGrid (g);

    const auto plot = plotRect();
    const int plotTop = (int) ui::roundHalfEven (plot.y);
    g.saveState();
    // A plot at y 400 with a height of 180 is clipped from 398 to 582, which leaves room for
    // strokes along its edges. The lower limit of -4 keeps the height from going negative once 4
    // is added.
    g.clip ({ (int) plot.x, plotTop - 2, std::max (0, (int) ui::roundHalfEven (plot.w)),
              std::max (-4, (int) ui::roundHalfEven (plot.h)) + 4 });
    paintResponseCurves (g);
    if (selected >= 0)
    {
        if (laidOutSetup().eq.on)
        {
            paintEqCurve (g);
            paintFilterMarkers (g);
            paintBellHandles (g);
            paintEqTooltip (g);
        }
        // Stands outside the test above so that the toggle is still shown while the EQ is off.
        paintEqToggle (g);
        if (onDownload)
            paintDownloadButton (g);
    }
    g.restoreState();
}

void Panel::paintBandBackdrop (ui::Graphics& g) const
{
    const auto& look = ui::look();
    const int top = bandTop();
    g.setColour (look.violet12);
    g.fillRect ({ 0.0f, (float) top, (float) width, 1.0f });

    const auto& title = currentCatalogue().title;
    if (title.empty())
        return;
    // The title's alpha eases from 0.11 at rest to 0.22 when bandHover reaches 1.
    g.setColour (paint::withAlpha (look.violet, 0.11 + 0.11 * paint::smoothstep (bandHover)));
    g.drawText (title, 102.0f, ui::justify::centred, plotRect(), 0.08f);
}

void Panel::paintGrid (ui::Graphics& g) const
{
    const auto& look = ui::look();
    const auto plot = plotRect();
    const float bottom = plot.y + plot.h;
    for (const auto& label : frequencyLabels)
    {
        const float x = freqToX (label.value);
        g.setColour (look.violet12);
        g.fillRect ({ x, plot.y, 1.0f, plot.h });
        g.setColour (look.dimmerText);
        g.drawText (label.text, 13.0f, ui::justify::centred, { x - 20.0f, bottom + 3.0f, 40.0f, 16.0f }, 0.0f);
    }
    for (const auto& label : gainLabels)
    {
        const float y = dbToY (label.value);
        // The 0 dB line is drawn stronger than the rest as the reference.
        g.setColour (label.value == 0 ? look.violet24 : look.violet12);
        g.fillRect ({ plot.x, y, plot.w, 1.0f });
        g.setColour (look.dimmerText);
        g.drawText (label.text, 13.0f, ui::justify::centredRight, { 2.0f, y - 8.0f, 28.0f, 16.0f }, 0.0f);
    }
}
}
