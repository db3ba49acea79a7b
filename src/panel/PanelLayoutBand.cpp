#include "panel/Panel.h"

#include <algorithm>
#include <cmath>

// The lower band: the response plot with its axes, the EQ button, the download
// button with its format arrow, and the EQ's filter and bell handles.
namespace vantor
{
namespace
{
constexpr double lowestHz = 30.0, highestHz = 12000.0;
constexpr double topDb = 15.0, bottomDb = -30.0;
constexpr int plotLeft = 36;
const double logSpan = std::log (highestHz / lowestHz);

int plotWidth (int width)
{
    return std::max (0, std::max (0, width - plotLeft) - 12);
}
}

ui::Rectangle<float> Panel::plotRect() const
{
    const int top = bandTop() + 9;
    const int h = std::max (0, std::max (0, contentHeight() - top) - 20);
    return { (float) plotLeft, (float) top, (float) plotWidth (width), (float) h };
}

float Panel::freqToX (double hz) const
{
    const auto plot = plotRect();
    return (float) (plot.x + std::log (hz / lowestHz) / logSpan * plot.w);
}

double Panel::xToFreq (float x) const
{
    const auto plot = plotRect();
    if (! (plot.w > 0.0f))
        return lowestHz;
    return lowestHz * std::pow (highestHz / lowestHz, (x - plot.x) / plot.w);
}

float Panel::dbToY (double db) const
{
    const auto plot = plotRect();
    return (float) (plot.y + (topDb - db) / (topDb - bottomDb) * plot.h);
}

double Panel::yToDb (float y) const
{
    const auto plot = plotRect();
    if (! (plot.h > 0.0f))
        return topDb;
    return topDb - (topDb - bottomDb) * (y - plot.y) / plot.h;
}

ui::Rectangle<int> Panel::eqButtonRect() const
{
    if (selected < 0)
        return {};
    return { 42, bandTop() + 15, labelWidth ("EQ") + 26, 24 };
}

ui::Rectangle<int> Panel::downloadRect() const
{
    if (selected < 0 || ! onDownload)
        return {};
    const int w = labelWidth ("DOWNLOAD IR") + 32;
    const int arrow = onFormats ? 24 : 0;
    return { 30 + plotWidth (width) - w - arrow, bandTop() + 15, w, 24 };
}

ui::Rectangle<int> Panel::formatsRect() const
{
    if (selected < 0 || ! onDownload || ! onFormats)
        return {};
    return { plotWidth (width) + 6, bandTop() + 15, 24, 24 };
}

float Panel::filterLineX (int i) const
{
    const auto eq = laidOutSetup().eq;
    const double hz = i == 0 ? eq.highPassHz : eq.lowPassHz;
    if (hz > 0.0)
        return freqToX (std::clamp (hz, lowestHz, highestHz));
    const auto plot = plotRect();
    return i == 0 ? plot.x : plot.x + plot.w;
}

ui::Rectangle<float> Panel::filterLabelRect (int i) const
{
    if (i < 0 || i > 1)
        return {};
    const float w = (float) labelWidth (i == 0 ? "HPF" : "LPF") + 12.0f;
    const float line = filterLineX (i);
    const auto plot = plotRect();
    return { i == 0 ? line : line - w, plot.y + plot.h - 28.0f, w, 22.0f };
}

ui::Point<float> Panel::bellHandle (int i) const
{
    if (i < 0 || i > 2)
        return {};
    const auto bell = laidOutSetup().eq.bells[(std::size_t) i];
    return { freqToX (std::clamp (bell.hz, lowestHz, highestHz)),
             dbToY (std::clamp (bell.db, bottomDb, topDb)) };
}
}
