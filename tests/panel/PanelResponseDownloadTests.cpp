#include "panel/Palette.h"

#include "panel/PanelFixture.h"
#include "panel/ResponseSvg.h"

#include <gtest/gtest.h>

namespace
{
using namespace testing_support;
using vantor::Spot;
namespace palette = vantor::palette;

constexpr std::uint32_t orange78 = 0xc7ff8a3d; // orange at 0.78

std::vector<SvgElement> orangePaths (const ParsedSvg& svg)
{
    return svg.where ([] (const SvgElement& e) {
        return e.tag == "path" && e.text ("stroke") == hexOf (palette::orange);
    });
}

const SvgElement* frameOutline (const ParsedSvg& svg)
{
    for (const auto& e : svg.elements)
        if (e.tag == "rect" && e.text ("stroke-width") == "1.1")
            return &e;
    return nullptr;
}

using PanelResponseDownload = PanelTest;

// At the built-in size (plot 912 px wide from x 36, top at 247) "DOWNLOAD IR" is
// 92 px wide, the main part 124 px and the arrow 24 px: one frame over both.
TEST_F (PanelResponseDownload, SplitButtonWithFormatArrowAndFormatLine)
{
    auto panel = fullPanel();
    panel.formatLine = "48 KHZ";
    const auto band = paintBand (panel);
    const auto& svg = band.svg;

    const auto fills = svg.where ([] (const SvgElement& e) { return e.tag == "rect" && hasFill (e, 0xeb15151f); });
    ASSERT_EQ (fills.size(), 1u);
    EXPECT_EQ (fills[0].text ("x"), "794.5");
    EXPECT_EQ (fills[0].text ("y"), "253.5");
    EXPECT_EQ (fills[0].text ("width"), "147");
    EXPECT_EQ (fills[0].text ("height"), "23");
    EXPECT_EQ (svg.clipRects.at (fills[0].clips.back()), "792 251 152 28");
    const auto* outline = frameOutline (svg);
    ASSERT_NE (outline, nullptr);
    EXPECT_TRUE (hasStroke (*outline, 0x80ff8a3d));

    const auto paths = svg.where ([] (const SvgElement& e) { return e.tag == "path"; });
    ASSERT_EQ (paths.size(), 2u);
    EXPECT_EQ (paths[0].text ("d"), "M807 258.5L807 268M803 264L807 268L811 264M802.5 271.5L811.5 271.5");
    EXPECT_EQ (paths[1].text ("d"), "M926 263L930.5 267.5L935 263");
    for (const auto& p : paths)
    {
        EXPECT_TRUE (hasStroke (p, orange78));
        EXPECT_EQ (p.text ("stroke-width"), "1.6");
    }
    const auto divider = svg.where ([] (const SvgElement& e) { return e.tag == "rect" && hasFill (e, 0x66ff8a3d); });
    ASSERT_EQ (divider.size(), 1u);
    EXPECT_EQ (divider[0].text ("x"), "918");
    EXPECT_EQ (divider[0].text ("y"), "258");
    EXPECT_EQ (divider[0].text ("height"), "14");

    const auto label = band.textsReading ("DOWNLOAD IR");
    ASSERT_EQ (label.size(), 1u);
    EXPECT_EQ (label[0].colour, orange78);
    EXPECT_EQ (label[0].justification, 33);
    expectRect (label[0].area, 818, 253.5f, 100, 23);

    const auto line = band.textsReading ("48 KHZ");
    ASSERT_EQ (line.size(), 1u);
    EXPECT_EQ (line[0].colour, palette::dimText);
    EXPECT_EQ (line[0].justification, 34);
    expectRect (line[0].area, 622, 281, 320, 16);
}

TEST_F (PanelResponseDownload, WithoutFormatsNoDividerNoChevronAndNoEmptyCaption)
{
    auto panel = fullPanel();
    panel.onFormats = nullptr;
    const auto band = paintBand (panel);
    const auto paths = orangePaths (band.svg);
    ASSERT_EQ (paths.size(), 1u); // the download glyph only
    EXPECT_TRUE (band.svg.where ([] (const SvgElement& e) { return hasFill (e, 0x66ff8a3d); }).empty());
    const auto* outline = frameOutline (band.svg);
    ASSERT_NE (outline, nullptr);
    EXPECT_EQ (outline->text ("x"), "818.5");
    EXPECT_EQ (outline->text ("width"), "123");
    EXPECT_EQ (band.texts.size(), 16u); // title, 13 axis labels, EQ, DOWNLOAD IR

    // No download hook: no button, and no format line either.
    panel.onDownload = nullptr;
    panel.formatLine = "48 KHZ";
    const auto bare = paintBand (panel);
    EXPECT_EQ (frameOutline (bare.svg), nullptr);
    EXPECT_TRUE (bare.textsReading ("DOWNLOAD IR").empty());
    EXPECT_TRUE (bare.textsReading ("48 KHZ").empty());
}

// A hovered part is lit by the frame's fill cut to that part; its glyph goes to
// full strength and the outline brightens.
TEST_F (PanelResponseDownload, HoveredPartIsLit)
{
    struct Case
    {
        Spot hover;
        const char* litClip; // "" none
        std::uint32_t glyph, chevron, outline;
    };
    const Case cases[] { { { Spot::download, -1, -1 }, "794 253 124 24", palette::orange, orange78, 0xccff8a3d },
                         { { Spot::formats, -1, -1 }, "918 253 24 24", orange78, palette::orange, 0xccff8a3d },
                         { {}, "", orange78, orange78, 0x80ff8a3d } };
    for (const auto& c : cases)
    {
        auto panel = fullPanel();
        panel.hover = c.hover;
        const auto svg = paintBand (panel).svg;
        const auto lit = svg.where ([] (const SvgElement& e) { return e.tag == "rect" && hasFill (e, 0x29ff8a3d); });
        ASSERT_EQ (lit.size(), *c.litClip ? 1u : 0u);
        if (! lit.empty())
        {
            EXPECT_EQ (svg.clipRects.at (lit[0].clips.back()), c.litClip);
        }
        const auto paths = orangePaths (svg);
        ASSERT_EQ (paths.size(), 2u);
        EXPECT_TRUE (hasStroke (paths[0], c.glyph));
        EXPECT_TRUE (hasStroke (paths[1], c.chevron));
        EXPECT_TRUE (hasStroke (*frameOutline (svg), c.outline));
    }

    // The arrow's spot lights nothing while there is no arrow.
    auto panel = fullPanel();
    panel.onFormats = nullptr;
    panel.hover = { Spot::formats, -1, -1 };
    const auto svg = paintBand (panel).svg;
    EXPECT_TRUE (svg.where ([] (const SvgElement& e) { return hasFill (e, 0x29ff8a3d); }).empty());
    EXPECT_TRUE (hasStroke (*frameOutline (svg), 0x80ff8a3d));
}
}
