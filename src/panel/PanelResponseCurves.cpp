#include "panel/Panel.h"

#include "panel/PaintColours.h"
#include "panel/PanelResponseDrawing.h"
#include "panel/UiGraphics.h"
#include "panel/UiLook.h"
#include "synth/EqDesign.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

// What the band plots: the interaction strip, the live spectra and the response
// curves. Curves are 240 levels on the display grid, spectra 360 on the analyser's
// grid; one of any other size is not drawn, and a level that is not finite is left
// out.
namespace vantor
{
namespace
{
using paint::withAlpha;

constexpr std::size_t curvePoints = synth::displayGridPoints;
constexpr std::size_t spectrumPoints = 360;

constexpr std::uint32_t addsColour = 0xff3fae6a;    // green: B adds to A, or no notch
constexpr std::uint32_t cancelsColour = 0xffd5455a; // red: B cancels A, or a deep notch

// The x of point i of n spread evenly over the plot.
double pointX (ui::Rectangle<float> plot, std::size_t i, std::size_t n)
{
    return plot.x + (double) i / (double) (n - 1) * plot.w;
}

double curveY (ui::Rectangle<float> plot, float level)
{
    return plot.y + responseview::levelFraction (level) * plot.h;
}

// Points s..e of a 240-level curve; nothing for a curve of another size.
void strokeCurve (ui::Graphics& g, ui::Rectangle<float> plot, const std::vector<float>& curve,
                  std::uint32_t colour, float thickness, std::size_t s, std::size_t e)
{
    if (curve.size() != curvePoints)
        return;
    responseview::BrokenLine line;
    for (std::size_t i = s; i <= e; ++i)
        line.add (pointX (plot, i, curvePoints), curveY (plot, curve[i]));
    if (line.empty())
        return;
    g.setColour (colour);
    g.strokePath (line.path(), responseview::roundStroke (thickness));
}

// How red the response is drawn where the notch depth is d: band 0 (green) up to
// 3 dB, then one band per 3/8 dB, band 8 (red) from 6 dB. NaN counts as no notch.
int notchBand (float depth)
{
    const double steps = ((double) depth - 3.0) / 3.0 * 8.0;
    if (! (steps > 0.0))
        return 0;
    return steps >= 8.0 ? 8 : (int) std::ceil (steps);
}

// The spectrum fills down from its level with a gradient that fades towards the
// plot's bottom, and a line runs along the top: 0 dB at the plot's top, -84 dB at
// its bottom, down to -126 dB below it.
void traceSpectrum (ui::Graphics& g, ui::Rectangle<float> plot, const std::vector<float>& spectrum,
                    std::uint32_t colour, double fillAlpha, double lineAlpha)
{
    if (spectrum.size() != spectrumPoints)
        return;
    const float bottom = plot.y + plot.h, right = plot.x + plot.w;
    g.setGradient ({ withAlpha (colour, fillAlpha), 0.0f, plot.y, withAlpha (colour, 0.12 * fillAlpha), 0.0f, bottom });

    const auto x = [&] (std::size_t j) { return pointX (plot, j, spectrumPoints); };
    responseview::BrokenLine line;
    for (std::size_t j = 0; j < spectrumPoints; ++j)
    {
        const float level = spectrum[j];
        const double y = std::isfinite (level) ? plot.y + std::min (1.5, std::max (0.0, -level / 84.0)) * plot.h
                                               : std::nan ("");
        line.add (x (j), y);
        const double left = ui::roundHalfEven (j == 0 ? plot.x : (x (j - 1) + x (j)) / 2.0);
        const double columnRight = j + 1 == spectrumPoints ? right : ui::roundHalfEven ((x (j) + x (j + 1)) / 2.0);
        if (columnRight > left && y < bottom)
            g.fillRect ({ (float) left, (float) y, (float) (columnRight - left), (float) (bottom - y) });
    }
    if (line.empty())
        return;
    g.setColour (withAlpha (colour, lineAlpha));
    g.strokePath (line.path(), responseview::roundStroke (1.0f));
}
}

void Panel::paintInteraction (ui::Graphics& g) const
{
    if (interaction.size() != curvePoints)
        return;
    const auto plot = plotRect();
    const auto x = [this] (std::size_t i) { return freqToX (synth::gridFrequency ((int) i)); };
    for (std::size_t i = 0; i < curvePoints; ++i)
    {
        const float v = interaction[i];
        if (! std::isfinite (v))
            continue;
        const auto colour = withAlpha (v > 0.0f ? addsColour : cancelsColour, std::min (std::abs (v) / 6.0, 1.0) * 0.45);
        if ((colour >> 24) == 0)
            continue; // an invisible column
        const float left = i == 0 ? plot.x : (x (i - 1) + x (i)) / 2.0f;
        const float right = i + 1 == curvePoints ? plot.x + plot.w : (x (i) + x (i + 1)) / 2.0f;
        g.setColour (colour);
        g.fillRect ({ left, plot.y, right - left + 0.5f, plot.h });
    }
}

void Panel::paintSpectra (ui::Graphics& g) const
{
    const auto& look = ui::look();
    const auto plot = plotRect();
    g.saveState();
    g.clip ({ (int) plot.x, (int) ui::roundHalfEven (plot.y), (int) ui::roundHalfEven (plot.w),
              (int) ui::roundHalfEven (plot.h) });
    traceSpectrum (g, plot, inputSpectrum, look.text, 0.06, 0.24);
    traceSpectrum (g, plot, outputSpectrum, look.violet, 0.18, 0.42);
    g.restoreState();
}

void Panel::paintResponseCurves (ui::Graphics& g) const
{
    const auto plot = plotRect();
    strokeCurve (g, plot, reference, paint::withAlphaByte (ui::look().dimText, 0x4c), 1.2f, 0, curvePoints - 1);

    const std::size_t n = response.size();
    if (n != curvePoints || notch.size() != n)
        return;
    // Segment i joins points i and i + 1 and takes the redder band of the two; each
    // run of segments in one band is stroked in that band's colour.
    const auto segmentBand = [this] (std::size_t i) { return std::max (notchBand (notch[i]), notchBand (notch[i + 1])); };
    std::size_t start = 0;
    int band = segmentBand (0);
    for (std::size_t i = 1; i <= n - 1; ++i)
    {
        const bool runEnds = i == n - 1 || segmentBand (i) != band;
        if (! runEnds)
            continue;
        strokeCurve (g, plot, response, paint::interpolated (addsColour, cancelsColour, (float) band / 8.0f),
                     1.6f, start, i);
        if (i < n - 1)
        {
            start = i;
            band = segmentBand (i);
        }
    }
}
}
