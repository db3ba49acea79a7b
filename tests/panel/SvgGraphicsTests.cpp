#include "panel/SvgGraphics.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>

namespace
{
using namespace vantor::ui;
constexpr float pi = std::numbers::pi_v<float>;

const std::string header = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"50\" viewBox=\"0 0 100 50\">\n";

// The document's body: what follows the header and the definitions, before "</svg>".
std::string bodyOf (const SvgGraphics& svg)
{
    auto text = svg.document();
    const auto defsEnd = text.find ("</defs>\n");
    const auto start = defsEnd != std::string::npos ? defsEnd + 8 : text.find ('\n') + 1;
    return text.substr (start, text.rfind ("</svg>") - start);
}

std::string defsOf (const SvgGraphics& svg)
{
    const auto text = svg.document();
    const auto start = text.find ("<defs>\n");
    return start == std::string::npos ? std::string() : text.substr (start + 7, text.find ("</defs>") - start - 7);
}

TEST (SvgGraphics, EmptyDocumentIsOnlyTheSvgElement)
{
    const SvgGraphics svg (100, 50);
    EXPECT_EQ (svg.document(), header + "</svg>\n");
    EXPECT_EQ (SvgGraphics (12.345f, 0.004f).document(),
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"12.35\" height=\"0\" viewBox=\"0 0 12.35 0\">\n</svg>\n");
}

TEST (SvgGraphics, ShapesCarryTheCurrentColour)
{
    SvgGraphics svg (100, 50);
    svg.setColour (0xffff8a3d);
    svg.fillRect ({ 1, 2.5f, 3, 4 });
    svg.fillRoundedRect ({ 1, 2, 3, 4 }, 1.25f);
    svg.setColour (0x809778ff);
    svg.drawRoundedRect ({ 0, 0, 10, 5 }, 2, 1.5f);
    svg.drawLine (1, 2, 3, 4, 0.8f);
    svg.setColour (0x1f000000);
    svg.fillEllipse ({ 10, 20, 6, 4 });
    svg.setColour (0x00ffffff);
    svg.drawEllipse ({ 0, 0, 5, 5 }, 1);

    EXPECT_EQ (bodyOf (svg),
               "<rect x=\"1\" y=\"2.5\" width=\"3\" height=\"4\" fill=\"#ff8a3d\"/>\n"
               "<rect x=\"1\" y=\"2\" width=\"3\" height=\"4\" rx=\"1.25\" fill=\"#ff8a3d\"/>\n"
               "<rect x=\"0\" y=\"0\" width=\"10\" height=\"5\" rx=\"2\" fill=\"none\" stroke=\"#9778ff\" stroke-opacity=\"0.5\" stroke-width=\"1.5\"/>\n"
               "<line x1=\"1\" y1=\"2\" x2=\"3\" y2=\"4\" fill=\"none\" stroke=\"#9778ff\" stroke-opacity=\"0.5\" stroke-width=\"0.8\"/>\n"
               "<ellipse cx=\"13\" cy=\"22\" rx=\"3\" ry=\"2\" fill=\"#000000\" fill-opacity=\"0.12\"/>\n"
               "<ellipse cx=\"2.5\" cy=\"2.5\" rx=\"2.5\" ry=\"2.5\" fill=\"none\" stroke=\"#ffffff\" stroke-opacity=\"0\" stroke-width=\"1\"/>\n");
}

TEST (SvgGraphics, NothingIsPaintedBeforeAColourIsSet)
{
    SvgGraphics svg (100, 50);
    svg.fillRect ({ 0, 0, 1, 1 });
    EXPECT_EQ (bodyOf (svg), "<rect x=\"0\" y=\"0\" width=\"1\" height=\"1\" fill=\"#000000\" fill-opacity=\"0\"/>\n");
}

TEST (SvgGraphics, GradientsAreDefinedOnceAndReferenced)
{
    SvgGraphics svg (100, 50);
    svg.setGradient ({ 0xffff8a3d, 0, 10, 0x1fff8a3d, 0, 40, false });
    svg.fillRect ({ 0, 0, 1, 1 });
    svg.drawLine (0, 0, 1, 1, 2);
    svg.setGradient ({ 0xff111119, 5, 5, 0xff050509, 8, 9, true }); // radius 5
    svg.setColour (0xffece9f6);
    svg.fillRect ({ 0, 0, 2, 2 });

    EXPECT_EQ (defsOf (svg),
               "<linearGradient id=\"g0\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"10\" x2=\"0\" y2=\"40\">"
               "<stop offset=\"0\" stop-color=\"#ff8a3d\"/><stop offset=\"1\" stop-color=\"#ff8a3d\" stop-opacity=\"0.12\"/>"
               "</linearGradient>\n"
               "<radialGradient id=\"g1\" gradientUnits=\"userSpaceOnUse\" cx=\"5\" cy=\"5\" r=\"5\">"
               "<stop offset=\"0\" stop-color=\"#111119\"/><stop offset=\"1\" stop-color=\"#050509\"/>"
               "</radialGradient>\n");
    EXPECT_EQ (bodyOf (svg),
               "<rect x=\"0\" y=\"0\" width=\"1\" height=\"1\" fill=\"url(#g0)\"/>\n"
               "<line x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\" fill=\"none\" stroke=\"url(#g0)\" stroke-width=\"2\"/>\n"
               "<rect x=\"0\" y=\"0\" width=\"2\" height=\"2\" fill=\"#ece9f6\"/>\n");
}

TEST (SvgGraphics, PathStrokesNameTheirCapAndJoint)
{
    struct Case
    {
        int joint, cap;
        const char* attributes;
    };
    const Case cases[] {
        { 0, 0, "stroke-linecap=\"butt\" stroke-linejoin=\"miter\"" },
        { 1, 1, "stroke-linecap=\"square\" stroke-linejoin=\"round\"" },
        { 2, 2, "stroke-linecap=\"round\" stroke-linejoin=\"bevel\"" },
        { 7, -1, "stroke-linecap=\"butt\" stroke-linejoin=\"miter\"" },
    };
    for (const auto& c : cases)
    {
        SvgGraphics svg (100, 50);
        svg.setColour (0xff9778ff);
        Path path;
        path.lineTo (1, 2); // a first line is written as a move
        path.lineTo (3, 4.5f);
        path.moveTo (0, 0);
        path.lineTo (1, 1);
        svg.strokePath (path, { 1.2f, c.joint, c.cap });
        EXPECT_EQ (bodyOf (svg), std::string ("<path d=\"M1 2L3 4.5M0 0L1 1\" fill=\"none\" stroke=\"#9778ff\" stroke-width=\"1.2\" ")
                                     + c.attributes + "/>\n");
    }

    SvgGraphics svg (100, 50);
    svg.strokePath ({}, {});
    EXPECT_NE (bodyOf (svg).find ("<path d=\"\""), std::string::npos);
}

// Clips are groups: closed by the restoreState matching the save before them, or
// by document() when no state was saved.
TEST (SvgGraphics, ClipGroupsCloseWithTheirState)
{
    SvgGraphics svg (100, 50);
    svg.setColour (0xff111111);
    svg.clip ({ 1, 2, 30, 40 });
    svg.saveState();
    svg.setColour (0xff222222);
    svg.clip ({ 5, 6, 7, 8 });
    svg.clip ({ 0, 0, 1, 1 });
    svg.fillRect ({ 0, 0, 1, 1 });
    svg.restoreState();
    svg.fillRect ({ 0, 0, 2, 2 });
    svg.restoreState(); // nothing saved: no effect

    EXPECT_EQ (defsOf (svg), "<clipPath id=\"c0\"><rect x=\"1\" y=\"2\" width=\"30\" height=\"40\"/></clipPath>\n"
                             "<clipPath id=\"c1\"><rect x=\"5\" y=\"6\" width=\"7\" height=\"8\"/></clipPath>\n"
                             "<clipPath id=\"c2\"><rect x=\"0\" y=\"0\" width=\"1\" height=\"1\"/></clipPath>\n");
    EXPECT_EQ (bodyOf (svg), "<g clip-path=\"url(#c0)\">\n"
                             "<g clip-path=\"url(#c1)\">\n"
                             "<g clip-path=\"url(#c2)\">\n"
                             "<rect x=\"0\" y=\"0\" width=\"1\" height=\"1\" fill=\"#222222\"/>\n"
                             "</g>\n</g>\n"
                             "<rect x=\"0\" y=\"0\" width=\"2\" height=\"2\" fill=\"#111111\"/>\n"
                             "</g>\n");
    EXPECT_TRUE (svg.clipIntersects ({ -100, -100, 1, 1 }));
}

TEST (SvgGraphics, RestoreStateBringsBackTheGradient)
{
    SvgGraphics svg (100, 50);
    svg.setGradient ({ 0xff000000, 0, 0, 0xffffffff, 1, 1, false });
    svg.saveState();
    svg.setColour (0xff123456);
    svg.restoreState();
    svg.fillRect ({ 0, 0, 1, 1 });
    EXPECT_NE (bodyOf (svg).find ("fill=\"url(#g0)\""), std::string::npos);
}

TEST (SvgGraphics, TextAndIconsLeaveNoTrace)
{
    SvgGraphics svg (100, 50);
    svg.setColour (0xffffffff);
    const auto before = svg.document();
    svg.drawText ("CLOSED", 13, 36, { 0, 0, 100, 20 }, 0.06f);
    svg.drawIcon ("md421", 0xffff8a3d, { 0, 0, 36, 96 }, 0.3f, 18, 90);
    EXPECT_EQ (svg.document(), before);
}

struct PathCommand
{
    char letter;
    std::vector<double> numbers;
};

std::vector<PathCommand> parsePathData (const std::string& d)
{
    std::vector<PathCommand> commands;
    std::istringstream in (d);
    in.imbue (std::locale::classic());
    char c;
    while (in >> c)
    {
        commands.push_back ({ c, {} });
        double v;
        while (in >> v)
            commands.back().numbers.push_back (v);
        in.clear();
    }
    return commands;
}

std::string pathDataOf (const Path& path)
{
    SvgGraphics svg (100, 50);
    svg.strokePath (path, {});
    const auto body = bodyOf (svg);
    const auto start = body.find ("d=\"") + 3;
    return body.substr (start, body.find ('"', start) - start);
}

TEST (SvgGraphics, ArcsAreHalfTurnsAtMost)
{
    Path full;
    full.addArc (50, 50, 10, 10, 0, 2 * pi);
    EXPECT_EQ (pathDataOf (full), "M50 40A10 10 0 0 1 50 60A10 10 0 0 1 50 40");

    Path quarter;
    quarter.addArc (50, 50, 10, 10, 0, pi / 2);
    EXPECT_EQ (pathDataOf (quarter), "M50 40A10 10 0 0 1 60 50");

    Path backwards;
    backwards.moveTo (0, 0);
    backwards.segments.push_back ({ PathSegment::arc, 50, 50, 10, 10, 0, pi / 2, 0, false });
    EXPECT_EQ (pathDataOf (backwards), "M0 0L60 50A10 10 0 0 0 50 40");
}

// Start and end points of an arc of a rotated ellipse, against the toolkit's own arc.
TEST (SvgGraphics, ArcPointsFollowTheRotatedEllipse)
{
    Path path;
    path.segments.push_back ({ PathSegment::arc, 40, 30, 12, 5, 0.6f, -0.4f, 1.3f, true });
    const auto commands = parsePathData (pathDataOf (path));
    ASSERT_EQ (commands.size(), 2u);

    juce::Path reference;
    reference.addCentredArc (40, 30, 12, 5, 0.6f, -0.4f, 1.3f, true);
    juce::Path::Iterator it (reference);
    ASSERT_TRUE (it.next());
    EXPECT_NEAR (commands[0].numbers[0], it.x1, 0.006);
    EXPECT_NEAR (commands[0].numbers[1], it.y1, 0.006);
    float lastX = 0, lastY = 0;
    while (it.next())
        if (it.elementType == juce::Path::Iterator::lineTo)
            lastX = it.x1, lastY = it.y1;
    const auto& arc = commands[1].numbers;
    ASSERT_EQ (arc.size(), 7u);
    EXPECT_NEAR (arc[2], 0.6 * 180 / std::numbers::pi, 0.006); // rotation in degrees
    EXPECT_NEAR (arc[5], lastX, 0.006);
    EXPECT_NEAR (arc[6], lastY, 0.006);
}

// On screen an arc swept past a full turn is a full circle that ends at its end
// angle. Written with large-arc flag 0, every piece must be at most half a turn, or
// a renderer draws the short way round.
TEST (SvgGraphics, ArcsBeyondAFullTurnStayAFullCircle)
{
    for (const float sweep : { 2.5f * pi, 3.7f * pi, -2.5f * pi, 6.0f * pi, 10000.0f })
    {
        const float from = 0.3f, to = from + sweep;
        Path path;
        path.addArc (0, 0, 10, 10, from, to);
        const auto commands = parsePathData (pathDataOf (path));
        ASSERT_GE (commands.size(), 2u);

        const auto angleOf = [] (double x, double y) { return std::atan2 (x, -y); };
        double previous = angleOf (commands[0].numbers[0], commands[0].numbers[1]);
        double walked = 0;
        for (size_t i = 1; i < commands.size(); ++i)
        {
            const auto& a = commands[i].numbers;
            ASSERT_EQ (a.size(), 7u);
            EXPECT_EQ (a[3], 0.0);                    // large-arc flag
            EXPECT_EQ (a[4], sweep > 0 ? 1.0 : 0.0); // direction
            const double next = angleOf (a[5], a[6]);
            const double turn = 2 * std::numbers::pi;
            const double step = std::fmod (std::fmod ((next - previous) * (sweep > 0 ? 1 : -1), turn) + turn, turn);
            EXPECT_LE (step, std::numbers::pi + 1e-3) << "sweep " << sweep;
            walked += step;
            previous = next;
        }
        EXPECT_GE (walked, 2 * std::numbers::pi - 1e-3) << "sweep " << sweep;
        EXPECT_NEAR (commands.back().numbers[5], 10 * std::sin (to), 0.006);
        EXPECT_NEAR (commands.back().numbers[6], -10 * std::cos (to), 0.006);
    }
}

TEST (SvgGraphics, SegmentsWithNonFiniteNumbersAreLeftOut)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    Path path;
    path.moveTo (0, 0);
    path.lineTo (nan, 1);
    path.addArc (5, 5, 2, 2, 0, inf);
    path.lineTo (5, 5);
    EXPECT_EQ (pathDataOf (path), "M0 0L5 5");
}
}
