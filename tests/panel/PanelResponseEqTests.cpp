#include "panel/Palette.h"

#include "panel/PanelFixture.h"
#include "panel/ResponseSvg.h"
#include "support/CommaLocale.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using namespace testing_support;
using vantor::Spot;
namespace palette = vantor::palette;

// The built-in panel size with the button row: plot {36, 247, 912, 179}.
vantor::Panel eqPanel()
{
    auto panel = fullPanel();
    panel.setup.eq.on = true;
    return panel;
}

std::vector<SvgElement> ellipses (const ParsedSvg& svg)
{
    return svg.where ([] (const SvgElement& e) { return e.tag == "ellipse"; });
}

const SvgElement* tooltipBox (const ParsedSvg& svg)
{
    for (const auto& e : svg.elements)
        if (e.tag == "rect" && hasFill (e, 0xf015151f))
            return &e;
    return nullptr;
}

using PanelResponseEq = PanelTest;

// +60 dB is drawn a third of the plot above its top, a cut deeper than 90 dB 4/3 of
// the plot below its bottom; the clip around the curves cuts both.
TEST_F (PanelResponseEq, EqCurveKeepsExtremeValuesOffThePlot)
{
    struct Case
    {
        const char* name;
        std::function<void (vantor::EqBlock&)> set;
        double extremeFraction;
    };
    const Case cases[] { { "bell +60 dB", [] (auto& eq) { eq.bells[1] = { 1000.0, 60.0, 1.0 }; }, -30.0 / 45.0 },
                         { "high-pass far above 30 Hz",
                           [] (auto& eq) { eq.highPassHz = 5000.0; eq.highPassSlope = 48; }, 105.0 / 45.0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto panel = eqPanel();
        c.set (panel.setup.eq);
        const auto svg = paintBand (panel).svg;
        const auto curves = svg.where ([] (const SvgElement& e) { return e.tag == "path" && e.text ("stroke-width") == "1.4"; });
        ASSERT_EQ (curves.size(), 1u);
        EXPECT_TRUE (hasStroke (curves[0], 0xd9ff8a3d));
        EXPECT_EQ (svg.clipRects.at (curves[0].clips.at (0)), "36 245 912 183");
        const auto points = pathPieces (curves[0]);
        ASSERT_EQ (points.size(), 1u);
        ASSERT_EQ (points[0].size(), 240u);
        const auto plot = panel.plotRect();
        const auto [low, high] = std::minmax_element (points[0].begin(), points[0].end(),
                                                      [] (auto a, auto b) { return a.y < b.y; });
        const double extreme = c.extremeFraction < 0 ? low->y : high->y;
        EXPECT_NEAR (extreme, plot.y + c.extremeFraction * plot.h, 0.006);
        EXPECT_NEAR (points[0].front().x, 36.0, 0.006);
        EXPECT_NEAR (points[0].back().x, 948.0, 0.006);
    }
}

TEST_F (PanelResponseEq, NoEqCurveOrHandlesWhileTheEqIsOff)
{
    auto panel = eqPanel();
    panel.setup.eq.on = false;
    panel.hover = { Spot::bell, -1, 0 };
    const auto band = paintBand (panel);
    EXPECT_TRUE (ellipses (band.svg).empty());
    EXPECT_EQ (tooltipBox (band.svg), nullptr);
    EXPECT_TRUE (band.textsReading ("HPF").empty());
    EXPECT_EQ (band.textsReading ("EQ").size(), 1u);
}

// Each filter's dashed line and name chip: faint on the plot's edge while the filter
// is off, stronger while on, full and wider while lit (hovered or dragged).
TEST_F (PanelResponseEq, FilterMarkersShowWhetherTheFilterIsOnAndLit)
{
    const auto orangeAt = [] (std::uint32_t alpha) { return (alpha << 24) | 0xff8a3du; };
    struct Case
    {
        const char* name;
        int filter;
        double hz;
        Spot hover;
        int dragMode;
        float x; // the dashes' left edge
        std::uint32_t dash;
        const char* dashWidth;
        std::uint32_t border, text;
    };
    vantor::Panel layout = eqPanel();
    const float lpfX = layout.freqToX (5000.0) - 0.6f;
    const Case cases[] {
        { "high-pass off", 0, 0.0, {}, 0, 36.4f, orangeAt (77), "1.2", palette::dimmerText, palette::dimText },
        { "high-pass off, hovered", 0, 0.0, { Spot::filter, -1, 0 }, 0, 36.4f, palette::orange, "1.8", palette::dimText, palette::text },
        { "low-pass off", 1, 0.0, {}, 0, 945.4f, orangeAt (77), "1.2", palette::dimmerText, palette::dimText },
        { "low-pass at 5 kHz", 1, 5000.0, {}, 0, lpfX, orangeAt (179), "1.2", orangeAt (153), palette::orange },
        { "low-pass at 5 kHz, dragged", 1, 5000.0, {}, vantor::Panel::dragFilter, lpfX, palette::orange, "1.8", palette::orange, palette::orange },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto panel = eqPanel();
        (c.filter == 0 ? panel.setup.eq.highPassHz : panel.setup.eq.lowPassHz) = c.hz;
        panel.hover = c.hover;
        panel.dragMode = c.dragMode;
        panel.eqDrag = c.filter;
        const auto band = paintBand (panel);

        const auto dashes = band.svg.where ([&] (const SvgElement& e) {
            return e.tag == "rect" && std::abs (e.number ("x") - c.x) < 0.006 && e.number ("height") <= 4;
        });
        ASSERT_EQ (dashes.size(), 23u); // every 8 px down the 179 px plot
        EXPECT_EQ (dashes.front().number ("y"), 247);
        EXPECT_EQ (dashes.back().number ("height"), 3);
        for (const auto& d : dashes)
        {
            EXPECT_TRUE (hasFill (d, c.dash));
            EXPECT_EQ (d.text ("width"), c.dashWidth);
        }

        const auto chip = panel.filterLabelRect (c.filter);
        const auto borders = band.svg.where ([&] (const SvgElement& e) {
            return e.tag == "rect" && e.stroked() && std::abs (e.number ("x") - (chip.x + 0.5)) < 0.006
                   && e.number ("y") == chip.y + 0.5f;
        });
        ASSERT_EQ (borders.size(), 1u);
        EXPECT_TRUE (hasStroke (borders[0], c.border));
        EXPECT_EQ (borders[0].number ("width"), chip.w - 1);
        const auto name = band.textsReading (c.filter == 0 ? "HPF" : "LPF");
        ASSERT_EQ (name.size(), 1u);
        EXPECT_EQ (name[0].colour, c.text);
        EXPECT_EQ (name[0].justification, 36);
    }
}

TEST_F (PanelResponseEq, FilterTooltipNamesTheFilterItsFrequencyAndSlope)
{
    auto panel = eqPanel();
    panel.hover = { Spot::filter, -1, 0 };
    EXPECT_EQ (panel.eqTooltip().text, "HPF OFF  12 DB/OCT");

    panel.setup.eq.highPassHz = 80.4;
    panel.setup.eq.highPassSlope = 24;
    EXPECT_EQ (panel.eqTooltip().text, "HPF 80 HZ  24 DB/OCT");
    expectPoint (panel.eqTooltip().anchor, panel.freqToX (80.4), 247 + 179 / 2.0f);

    // A lit filter wins over an active bell.
    panel.dragMode = vantor::Panel::dragBell;
    panel.eqDrag = 1;
    panel.hover = { Spot::filter, -1, 1 };
    panel.setup.eq.lowPassHz = 10000.0;
    EXPECT_EQ (panel.eqTooltip().text, "LPF 10.0 KHZ  12 DB/OCT");
    panel.hover = {};
    EXPECT_EQ (panel.eqTooltip().text, "800 HZ  0.0 DB  Q 1.00");
    panel.setup.eq.on = false;
    EXPECT_EQ (panel.eqTooltip().text, "");
}

TEST_F (PanelResponseEq, BellTooltipReadsFrequencyGainAndQ)
{
    struct Case
    {
        vantor::BellBand bell;
        const char* text;
    };
    const Case cases[] { { { 250.0, 3.0, 1.0 }, "250 HZ  +3.0 DB  Q 1.00" },
                         { { 3500.0, -2.5, 0.7 }, "3.50 KHZ  -2.5 DB  Q 0.70" },
                         { { 12000.0, 0.0, 2.0 }, "12.0 KHZ  0.0 DB  Q 2.00" },
                         { { 999.6, 12.25, 0.333 }, "1000 HZ  +12.2 DB  Q 0.33" },
                         { { 1000.0, -0.04, 10.0 }, "1.00 KHZ  -0.0 DB  Q 10.00" } };
    const CommaLocale comma; // the text does not follow the process locale
    for (int bell = 0; bell < 3; ++bell)
        for (const auto& c : cases)
        {
            auto panel = eqPanel();
            panel.setup.eq.bells[(std::size_t) bell] = c.bell;
            panel.hover = { Spot::bell, -1, bell };
            const auto tips = paintBand (panel).textsReading (c.text);
            ASSERT_EQ (tips.size(), 1u) << c.text;
            EXPECT_EQ (tips[0].colour, palette::text);
            EXPECT_EQ (tips[0].justification, 36);
            EXPECT_EQ (tips[0].tracking, 0.04f);
        }
}

// The box sits 36 px above its anchor, centred on it, but stays 2 px inside the
// plot's sides and goes 14 px below the anchor where above would leave the plot.
TEST_F (PanelResponseEq, TooltipStaysInsideThePlot)
{
    struct Case
    {
        const char* name;
        vantor::BellBand bell;
        Spot hover;
        char placeX; // 'l' at the left edge, 'c' centred, 'r' at the right edge
        char placeY; // 'a' above, 'b' below
    };
    const Case cases[] { { "left edge", { 30.0, 0.0, 1.0 }, { Spot::bell, -1, 0 }, 'l', 'a' },
                         { "middle", { 1000.0, -6.0, 1.0 }, { Spot::bell, -1, 0 }, 'c', 'a' },
                         { "top", { 1000.0, 15.0, 1.0 }, { Spot::bell, -1, 0 }, 'c', 'b' },
                         { "right edge, top", { 12000.0, 12.0, 1.0 }, { Spot::bell, -1, 0 }, 'r', 'b' },
                         { "high-pass off", {}, { Spot::filter, -1, 0 }, 'l', 'a' } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto panel = eqPanel();
        panel.setup.eq.bells[0] = c.bell;
        panel.hover = c.hover;
        const auto tip = panel.eqTooltip();
        const auto svg = paintBand (panel).svg;
        const auto* box = tooltipBox (svg);
        ASSERT_NE (box, nullptr);

        const double w = 8.0 * (double) tip.text.size() + 4 + 16;
        const double x = c.placeX == 'l' ? 38.0 : c.placeX == 'r' ? 948.0 - w - 2 : tip.anchor.x - w / 2;
        const double y = c.placeY == 'a' ? tip.anchor.y - 36.0 : tip.anchor.y + 14.0;
        EXPECT_NEAR (box->number ("x"), x, 0.006);
        EXPECT_NEAR (box->number ("y"), y, 0.006);
        EXPECT_EQ (box->number ("width"), w);
        EXPECT_EQ (box->number ("height"), 22);
        EXPECT_EQ (box->number ("rx"), 4);
        EXPECT_EQ (svg.where ([&] (const SvgElement& e) {
                          return e.tag == "rect" && hasStroke (e, 0x99ff8a3d) && std::abs (e.number ("x") - (x + 0.5)) < 0.006;
                      }).size(), 1u);
    }
}

// A bell at 0 dB is a ring, any other gain a filled dot; the active bell is larger
// and brighter.
TEST_F (PanelResponseEq, BellHandlesAreRingsAtZeroAndDotsOtherwise)
{
    auto panel = eqPanel();
    panel.setup.eq.bells[0].db = 0.0;
    panel.setup.eq.bells[1].db = 0.049;
    panel.setup.eq.bells[2].db = -0.05;
    panel.dragMode = vantor::Panel::dragBell;
    panel.eqDrag = 2;
    const auto all = ellipses (paintBand (panel).svg);
    ASSERT_EQ (all.size(), 6u);

    const auto brighter = juce::Colour (palette::orange).brighter (0.3f).getARGB();
    for (int bell = 0; bell < 3; ++bell)
    {
        SCOPED_TRACE (bell);
        const auto& backing = all[(std::size_t) bell * 2];
        const auto& mark = all[(std::size_t) bell * 2 + 1];
        const auto centre = panel.bellHandle (bell);
        const double r = bell == 2 ? 6 : 5;
        EXPECT_TRUE (hasFill (backing, palette::dark));
        EXPECT_EQ (backing.number ("rx"), r);
        EXPECT_NEAR (backing.number ("cx"), centre.x, 0.006);
        EXPECT_NEAR (backing.number ("cy"), centre.y, 0.006);
        EXPECT_NEAR (mark.number ("cx"), centre.x, 0.006);
        if (bell < 2)
        {
            EXPECT_TRUE (hasStroke (mark, palette::orange));
            EXPECT_EQ (mark.text ("fill"), "none");
            EXPECT_EQ (mark.text ("stroke-width"), "1.4");
            EXPECT_NEAR (mark.number ("rx"), r - 0.7, 0.006);
        }
        else
        {
            EXPECT_TRUE (hasFill (mark, brighter));
            EXPECT_EQ (mark.number ("rx"), r);
        }
    }
}

// A bell set beyond the plot's range is drawn on the plot's edge, where the pointer
// finds it, instead of outside the plot where the clip would hide it.
TEST_F (PanelResponseEq, BellsBeyondThePlotAreDrawnWhereThePointerFindsThem)
{
    auto panel = eqPanel();
    panel.setup.eq.bells[0] = { 20000.0, 24.0, 1.0 };
    panel.setup.eq.bells[1] = { 10.0, -45.0, 1.0 };
    const auto all = ellipses (paintBand (panel).svg);
    ASSERT_EQ (all.size(), 6u);
    const vantor::ui::Point<float> edges[] { { 948.0f, 247.0f }, { 36.0f, 426.0f } };
    for (int bell = 0; bell < 2; ++bell)
    {
        EXPECT_NEAR (all[(std::size_t) bell * 2].number ("cx"), edges[bell].x, 0.006);
        EXPECT_NEAR (all[(std::size_t) bell * 2].number ("cy"), edges[bell].y, 0.006);
        EXPECT_EQ (panel.spotAt (edges[bell]), (Spot { Spot::bell, -1, bell }));
    }
}

TEST_F (PanelResponseEq, EqToggleShowsTheEqStateAndHover)
{
    struct Case
    {
        bool on;
        Spot hover;
        std::uint32_t colour;
    };
    for (const auto& c : { Case { true, {}, palette::orange }, Case { false, { Spot::eqButton, -1, -1 }, palette::text },
                           Case { false, {}, palette::dimText } })
    {
        auto panel = eqPanel();
        panel.setup.eq.on = c.on;
        panel.hover = c.hover;
        const auto band = paintBand (panel);
        const auto box = band.svg.where ([] (const SvgElement& e) {
            return e.tag == "rect" && e.number ("x") == 44 && e.number ("y") == 259;
        });
        ASSERT_EQ (box.size(), 1u);
        EXPECT_TRUE (hasStroke (box[0], c.colour));
        EXPECT_EQ (box[0].number ("width"), 12);
        EXPECT_EQ (box[0].text ("stroke-width"), "1.3");
        const auto fill = band.svg.where ([] (const SvgElement& e) {
            return e.tag == "rect" && e.number ("x") == 47 && e.number ("y") == 262 && e.number ("width") == 6;
        });
        EXPECT_EQ (fill.size(), c.on ? 1u : 0u);
        const auto label = band.textsReading ("EQ");
        ASSERT_EQ (label.size(), 1u);
        EXPECT_EQ (label[0].colour, c.colour);
        EXPECT_EQ (label[0].justification, 33);
        expectRect (label[0].area, 62, 253, 26, 24);
    }
}
}
