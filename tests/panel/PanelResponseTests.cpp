#include "panel/Palette.h"
#include "synth/EqDesign.h"

#include "panel/PanelFixture.h"
#include "panel/ResponseSvg.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using namespace testing_support;
namespace palette = vantor::palette;

constexpr std::uint32_t green = 0xff3fae6a, red = 0xffd5455a;

std::vector<float> curve (float level, std::size_t n = 240)
{
    return std::vector<float> (n, level);
}

// A panel with a cabinet, every curve, both spectra and the EQ on: everything the
// band can show.
vantor::Panel bandPanel()
{
    auto panel = fullPanel();
    panel.response = curve (0.0f);
    panel.reference = curve (-3.0f);
    panel.interaction = curve (2.0f);
    panel.notch = curve (0.0f);
    panel.outputSpectrum = curve (-30.0f, 360);
    panel.inputSpectrum = curve (-40.0f, 360);
    panel.spectrumEnabled = true;
    panel.setup.eq.on = true;
    panel.setup.eq.bells[0].db = 4.0;
    panel.hover = { vantor::Spot::bell, -1, 0 };
    return panel;
}

bool isInteractionColumn (const SvgElement& e, const vantor::Panel& panel)
{
    const auto plot = panel.plotRect();
    return e.tag == "rect" && (e.text ("fill") == hexOf (green) || e.text ("fill") == hexOf (red))
           && e.number ("y") == plot.y && e.number ("height") == plot.h;
}

// The curves' paths: every path but the download button's orange glyphs.
std::vector<SvgElement> curvePaths (const ParsedSvg& svg)
{
    return svg.where ([&] (const SvgElement& e) { return e.tag == "path" && e.text ("stroke") != hexOf (palette::orange); });
}

std::vector<SvgElement> pathsOfWidth (const ParsedSvg& svg, const char* width)
{
    auto paths = curvePaths (svg);
    std::erase_if (paths, [&] (const SvgElement& e) { return e.text ("stroke-width") != width; });
    return paths;
}

using PanelResponse = PanelTest;

TEST_F (PanelResponse, WithoutACabinetTheBandShowsOnlyTheGridCurvesStripAndWatermark)
{
    auto withCabinet = bandPanel();
    auto withoutCabinet = withCabinet;
    withoutCabinet.selected = -1;

    for (const vantor::Panel* panel : { &withCabinet, &withoutCabinet })
    {
        SCOPED_TRACE (panel->selected < 0 ? "no cabinet" : "cabinet");
        const auto band = paintBand (*panel);
        const auto plot = panel->plotRect();
        const auto& svg = band.svg;

        // Separator, watermark, strip, grid and both curves: always.
        EXPECT_EQ (svg.where ([&] (const SvgElement& e) {
                          return e.tag == "rect" && e.number ("y") == panel->bandTop() && e.number ("width") == 960
                                 && e.number ("height") == 1 && hasFill (e, palette::violet12);
                      }).size(), 1u);
        ASSERT_EQ (band.textsReading ("BASS CAB").size(), 1u);
        EXPECT_EQ (band.textsReading ("BASS CAB")[0].size, 102.0f);
        EXPECT_EQ (svg.where ([&] (const SvgElement& e) { return isInteractionColumn (e, *panel); }).size(), 240u);
        const auto verticalLines = svg.where ([&] (const SvgElement& e) {
            return e.tag == "rect" && e.number ("width") == 1 && e.number ("height") == plot.h;
        });
        EXPECT_EQ (verticalLines.size(), 8u);
        for (const char* label : { "50", "100", "1k", "10k", "+10", "0", "-30" })
            EXPECT_EQ (band.textsReading (label).size(), 1u) << label;
        EXPECT_EQ (svg.where ([&] (const SvgElement& e) { return e.tag == "path" && hasStroke (e, 0x4ca6a2bd); }).size(), 1u);
        EXPECT_EQ (svg.where ([&] (const SvgElement& e) { return e.tag == "path" && hasStroke (e, green); }).size(), 1u);

        // Spectra, EQ curve, handles, tooltip, toggle and download button: only with a cabinet.
        const bool shown = panel->selected >= 0;
        EXPECT_EQ (! svg.gradients.empty(), shown);
        const auto orange = svg.where ([] (const SvgElement& e) {
            return e.text ("fill") == hexOf (palette::orange) || e.text ("stroke") == hexOf (palette::orange);
        });
        EXPECT_EQ (! orange.empty(), shown);
        EXPECT_EQ (! svg.where ([] (const SvgElement& e) { return e.tag == "ellipse"; }).empty(), shown);
        for (const char* text : { "EQ", "HPF", "LPF", "DOWNLOAD IR", "250 HZ  +4.0 DB  Q 1.00" })
            EXPECT_EQ (band.textsReading (text).size(), shown ? 1u : 0u) << text;
        EXPECT_EQ (band.texts.size(), shown ? 19u : 14u);
    }
}

TEST_F (PanelResponse, CurvesOfTheWrongSizeAreNotDrawn)
{
    for (const std::size_t n : { 0, 1, 2, 239, 241, 359, 361 })
    {
        SCOPED_TRACE (n);
        auto panel = bandPanel();
        panel.setup.eq.on = false;
        panel.response = panel.reference = panel.interaction = panel.notch = curve (-6.0f, n);
        panel.outputSpectrum = panel.inputSpectrum = curve (-20.0f, n);
        const auto svg = paintBand (panel).svg;
        EXPECT_TRUE (curvePaths (svg).empty());
        EXPECT_TRUE (svg.where ([&] (const SvgElement& e) { return isInteractionColumn (e, panel); }).empty());
        EXPECT_TRUE (svg.gradients.empty());
    }

    // The response needs notch depths for each of its points; the reference does not.
    auto panel = bandPanel();
    panel.notch = curve (0.0f, 239);
    const auto svg = paintBand (panel).svg;
    EXPECT_TRUE (pathsOfWidth (svg, "1.6").empty());
    EXPECT_EQ (pathsOfWidth (svg, "1.2").size(), 1u);
}

TEST_F (PanelResponse, InteractionColumnsShowHowMuchBAddsOrCancels)
{
    auto panel = bandPanel();
    struct Case
    {
        std::size_t i;
        float dB;
        std::uint32_t colour; // 0: no column
    };
    const Case cases[] { { 10, 0.0f, 0 },          { 20, 3.0f, 0x393fae6a },  { 30, 6.0f, 0x733fae6a },
                         { 40, -6.0f, 0x73d5455a }, { 50, 40.0f, 0x733fae6a }, { 60, -100.0f, 0x73d5455a },
                         { 70, -1.5f, 0x1dd5455a } };
    panel.interaction = curve (floatNan);
    for (const auto& c : cases)
        panel.interaction[c.i] = c.dB;
    panel.interaction[0] = panel.interaction[239] = 6.0f;

    const auto columns = paintBand (panel).svg.where ([&] (const SvgElement& e) { return isInteractionColumn (e, panel); });
    const auto gridX = [&] (std::size_t i) { return panel.freqToX (vantor::synth::gridFrequency ((int) i)); };
    const auto columnAt = [&] (std::size_t i) -> const SvgElement*
    {
        const double left = i == 0 ? 36.0 : (gridX (i - 1) + gridX (i)) / 2.0;
        for (const auto& e : columns)
            if (std::abs (e.number ("x") - left) < 0.006)
                return &e;
        return nullptr;
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.dB);
        const auto* column = columnAt (c.i);
        ASSERT_EQ (column != nullptr, c.colour != 0);
        if (column == nullptr)
            continue;
        EXPECT_TRUE (hasFill (*column, c.colour)) << column->text ("fill") << " " << column->text ("fill-opacity");
        const double right = (gridX (c.i) + gridX (c.i + 1)) / 2.0;
        EXPECT_NEAR (column->number ("x") + column->number ("width"), right + 0.5, 0.011);
    }
    // The strip runs from the plot's left edge to its right edge (and half a pixel on).
    const auto plot = panel.plotRect();
    ASSERT_NE (columnAt (0), nullptr);
    ASSERT_EQ (columns.size(), 8u);
    const auto& last = columns.back();
    EXPECT_NEAR (last.number ("x") + last.number ("width"), plot.x + plot.w + 0.5, 0.011);
}

// The response is green up to 3 dB of notch depth and red from 6 dB; each segment
// takes the redder of its two ends, and each run of one colour is one stroke.
TEST_F (PanelResponse, ResponseIsColouredByNotchDepth)
{
    const auto halfway = juce::Colour (green).interpolatedWith (juce::Colour (red), 0.5f).getARGB();
    struct Case
    {
        float depth;
        std::uint32_t colour;
    };
    for (const auto& c : { Case { 3.0f, green }, Case { 4.5f, halfway }, Case { 6.0f, red }, Case { 30.0f, red } })
    {
        SCOPED_TRACE (c.depth);
        auto panel = bandPanel();
        for (std::size_t i = 100; i <= 120; ++i)
            panel.notch[i] = c.depth;
        const auto runs = pathsOfWidth (paintBand (panel).svg, "1.6");
        const auto plot = panel.plotRect();
        const auto x = [&] (double i) { return plot.x + i / 239.0 * plot.w; };

        if (c.colour == green)
        {
            ASSERT_EQ (runs.size(), 1u);
            EXPECT_TRUE (hasStroke (runs[0], green));
            continue;
        }
        ASSERT_EQ (runs.size(), 3u);
        const std::pair<int, int> ends[] { { 0, 99 }, { 99, 121 }, { 121, 239 } };
        for (std::size_t r = 0; r < 3; ++r)
        {
            EXPECT_TRUE (hasStroke (runs[r], r == 1 ? c.colour : green)) << r;
            const auto points = pathPieces (runs[r]);
            ASSERT_EQ (points.size(), 1u);
            EXPECT_NEAR (points[0].front().x, x (ends[r].first), 0.006);
            EXPECT_NEAR (points[0].back().x, x (ends[r].second), 0.006);
            EXPECT_EQ (runs[r].text ("stroke-linejoin"), "round");
            EXPECT_EQ (runs[r].text ("stroke-linecap"), "round");
        }
    }
}

// Levels run from +15 dB at the plot's top to -30 dB at its bottom; a level of +45 dB
// and above stays 30/45 of the plot above it and one below -90 dB 60/45 of the plot
// below its bottom, both cut by the clip around the curves.
TEST_F (PanelResponse, CurveLevelsMapOntoThePlot)
{
    auto panel = bandPanel();
    const float levels[] { 15.0f, -30.0f, 0.0f, 44.0f, 80.0f, -89.0f, -91.0f, -500.0f };
    const double fractions[] { 0.0, 1.0, 1.0 / 3.0, -29.0 / 45.0, -30.0 / 45.0, 104.0 / 45.0, 105.0 / 45.0, 105.0 / 45.0 };
    for (std::size_t k = 0; k < std::size (levels); ++k)
        panel.reference[k * 30] = levels[k];

    const auto svg = paintBand (panel).svg;
    const auto reference = pathsOfWidth (svg, "1.2");
    ASSERT_EQ (reference.size(), 1u);
    const auto points = pathPieces (reference[0]);
    ASSERT_EQ (points.size(), 1u);
    ASSERT_EQ (points[0].size(), 240u);
    const auto plot = panel.plotRect();
    for (std::size_t k = 0; k < std::size (levels); ++k)
        EXPECT_NEAR (points[0][k * 30].y, plot.y + fractions[k] * plot.h, 0.006) << levels[k];
    EXPECT_EQ (reference[0].clips.size(), 1u);
    EXPECT_EQ (svg.clipRects.at (reference[0].clips[0]), "36 245 912 183");
}

// Nothing that is not finite reaches the Graphics: such points break the curves and
// leave gaps in the strip and the spectra, and every other point is still drawn.
TEST_F (PanelResponse, PointsThatAreNotFiniteAreLeftOut)
{
    auto panel = bandPanel();
    for (auto* v : { &panel.response, &panel.reference, &panel.notch, &panel.interaction })
        (*v)[50] = floatNan, (*v)[100] = floatInf, (*v)[150] = -floatInf;
    for (auto* v : { &panel.outputSpectrum, &panel.inputSpectrum })
        (*v)[50] = floatNan, (*v)[200] = -floatInf, (*v)[300] = floatInf;
    panel.bandHover = floatNan;
    panel.setup.eq.bells[1] = { floatNan, floatInf, -floatInf };
    panel.setup.eq.highPassHz = floatNan;
    panel.setup.eq.lowPassHz = floatInf;
    panel.hover = { vantor::Spot::bell, -1, 1 };

    const auto band = paintBand (panel);
    EXPECT_EQ (band.nonFinite, 0);
    EXPECT_EQ (band.svg.document.find ("nan"), std::string::npos);
    EXPECT_EQ (band.svg.document.find ("inf"), std::string::npos);

    const auto reference = pathsOfWidth (band.svg, "1.2");
    ASSERT_EQ (reference.size(), 1u);
    const auto pieces = pathPieces (reference[0]);
    ASSERT_EQ (pieces.size(), 4u);
    EXPECT_EQ (pieces[0].size() + pieces[1].size() + pieces[2].size() + pieces[3].size(), 237u);
    EXPECT_EQ (band.svg.where ([&] (const SvgElement& e) { return isInteractionColumn (e, panel); }).size(), 237u);
    EXPECT_EQ (pathsOfWidth (band.svg, "1").size(), 2u); // both spectrum lines
    // The bell laid out as its default sits at 800 Hz, 0 dB, Q 1.
    EXPECT_EQ (band.textsReading ("800 HZ  0.0 DB  Q 1.00").size(), 1u);
}

TEST_F (PanelResponse, SpectraShowOnlyWithACabinetAndBothFlags)
{
    struct Case
    {
        bool cabinet, shown, enabled;
    };
    for (const auto& c : { Case { true, true, true }, Case { false, true, true }, Case { true, false, true },
                           Case { true, true, false } })
    {
        auto panel = bandPanel();
        panel.selected = c.cabinet ? panel.selected : -1;
        panel.spectrumShown = c.shown;
        panel.spectrumEnabled = c.enabled;
        EXPECT_EQ (paintBand (panel).svg.gradients.size(), c.cabinet && c.shown && c.enabled ? 2u : 0u);
    }
}

// 0 dB at the plot's top, -84 dB at its bottom; the fill fades to 12 % towards the
// bottom; the input is drawn first, faint, then the output.
TEST_F (PanelResponse, SpectraFillDownFromTheirLevels)
{
    auto panel = bandPanel();
    panel.inputSpectrum = curve (-42.0f, 360);
    panel.outputSpectrum = curve (-42.0f, 360);
    panel.outputSpectrum[0] = 6.0f;    // above the top: held at the top
    panel.outputSpectrum[359] = -200.0f; // below the bottom: no column, the line goes on below
    const auto svg = paintBand (panel).svg;
    const auto plot = panel.plotRect();

    ASSERT_EQ (svg.gradients.size(), 2u);
    const auto& input = svg.gradients[0];
    EXPECT_EQ (input.stops[0].colour, hexOf (palette::text));
    EXPECT_EQ (input.stops[0].opacity, opacityOf (0x0f000000)); // 0.06
    EXPECT_EQ (input.stops[1].opacity, opacityOf (0x02000000)); // 0.06 x 0.12
    EXPECT_EQ (input.attributes.at ("y1"), "247");
    EXPECT_EQ (input.attributes.at ("y2"), "426");
    const auto& output = svg.gradients[1];
    EXPECT_EQ (output.stops[0].colour, hexOf (palette::violet));
    EXPECT_EQ (output.stops[0].opacity, opacityOf (0x2e000000)); // 0.18
    EXPECT_EQ (output.stops[1].opacity, opacityOf (0x06000000));

    const auto filled = [&] (const SvgGradient& g)
    {
        return svg.where ([&] (const SvgElement& e) { return e.text ("fill") == "url(#" + g.id + ")"; });
    };
    const auto inputColumns = filled (input);
    ASSERT_EQ (inputColumns.size(), 360u);
    double covered = 0;
    for (const auto& column : inputColumns)
    {
        EXPECT_DOUBLE_EQ (column.number ("y"), plot.y + plot.h / 2.0);
        EXPECT_EQ (column.number ("x"), std::round (column.number ("x")));
        covered += column.number ("width");
        EXPECT_EQ (column.clips.size(), 1u);
    }
    EXPECT_DOUBLE_EQ (covered, plot.w);
    EXPECT_EQ (svg.clipRects.at (inputColumns[0].clips[0]), "36 247 912 179");
    const auto outputColumns = filled (output);
    ASSERT_EQ (outputColumns.size(), 359u);
    EXPECT_DOUBLE_EQ (outputColumns[0].number ("y"), plot.y);

    const auto lines = pathsOfWidth (svg, "1");
    ASSERT_EQ (lines.size(), 2u);
    EXPECT_TRUE (hasStroke (lines[0], 0x3dece9f6)); // 0.24
    EXPECT_TRUE (hasStroke (lines[1], 0x6b9778ff)); // 0.42
    const auto points = pathPieces (lines[1]);
    ASSERT_EQ (points.size(), 1u);
    ASSERT_EQ (points[0].size(), 360u);
    EXPECT_NEAR (points[0].back().y, plot.y + 1.5 * plot.h, 0.006);
    EXPECT_NEAR (points[0].back().x, plot.x + plot.w, 0.006);
}

// The watermark brightens as the pointer comes over the band, eased.
TEST_F (PanelResponse, WatermarkFollowsTheEasedBandHover)
{
    auto panel = bandPanel();
    const std::pair<float, std::uint32_t> cases[] { { 0.0f, 28 }, { 0.5f, 42 }, { 1.0f, 56 },
                                                     { 2.0f, 56 }, { -1.0f, 28 }, { floatNan, 28 } };
    for (const auto& [hover, alpha] : cases)
    {
        panel.bandHover = hover;
        const auto title = paintBand (panel).textsReading ("BASS CAB");
        ASSERT_EQ (title.size(), 1u);
        EXPECT_EQ (title[0].colour, (alpha << 24) | 0x9778ffu) << hover;
        EXPECT_EQ (title[0].justification, 36);
        EXPECT_EQ (title[0].tracking, 0.08f);
        expectRect (title[0].area, 36, 247, 912, 179);
    }
}
}
