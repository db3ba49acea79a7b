#include "panel/PanelResponseDrawing.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using namespace vantor::responseview;

// The colour rules match the toolkit's own, channel for channel.
TEST (PanelResponseDrawing, ColourRulesMatchTheToolkit)
{
    const std::uint32_t colours[] { 0xff3fae6a, 0xffd5455a, 0xffff8a3d, 0xff15151f, 0x80ece9f6, 0xff000000, 0xffffffff };
    for (const auto from : colours)
    {
        for (const float amount : { 0.0f, 0.3f, 1.0f, 2.5f })
            EXPECT_EQ (brighter (from, amount), juce::Colour (from).brighter (amount).getARGB()) << std::hex << from;
        if ((from >> 24) != 0xff)
            continue; // blending is used on opaque colours only
        for (const auto to : colours)
            if ((to >> 24) == 0xff)
                for (int k = -1; k <= 9; ++k)
                {
                    const float proportion = (float) k / 8.0f;
                    EXPECT_EQ (interpolated (from, to, proportion),
                               juce::Colour (from).interpolatedWith (juce::Colour (to), proportion).getARGB())
                        << std::hex << from << " " << to << " " << proportion;
                }
    }
}

TEST (PanelResponseDrawing, AlphaIsRoundedAndLimited)
{
    const std::pair<double, std::uint32_t> cases[] { { 0.45, 115 }, { 0.3, 77 },  { 0.11, 28 }, { 1.0, 255 },
                                                     { 7.0, 255 },  { 0.0, 0 },   { -1.0, 0 },
                                                     { std::numeric_limits<double>::quiet_NaN(), 0 } };
    for (const auto& [alpha, byte] : cases)
        EXPECT_EQ (withAlpha (0x12345678, alpha), (byte << 24) | 0x345678u) << alpha;
    EXPECT_EQ (withAlphaByte (0xffff8a3d, 0xd9), 0xd9ff8a3du);
}

TEST (PanelResponseDrawing, SmoothstepEasesWithinZeroToOne)
{
    EXPECT_EQ (smoothstep (0.0f), 0.0f);
    EXPECT_EQ (smoothstep (0.5f), 0.5f);
    EXPECT_NEAR (smoothstep (0.25f), 0.15625f, 1e-6);
    EXPECT_EQ (smoothstep (1.0f), 1.0f);
    EXPECT_EQ (smoothstep (3.0f), 1.0f);
    EXPECT_EQ (smoothstep (-3.0f), 0.0f);
    EXPECT_EQ (smoothstep (std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST (PanelResponseDrawing, BrokenLineLeavesOutPointsThatAreNotFinite)
{
    BrokenLine line;
    for (const double y : { 1.0, 2.0, std::nan (""), 3.0, 1e300, 4.0, 5.0 })
        line.add (10.0, y);
    const auto& segments = line.path().segments;
    ASSERT_EQ (segments.size(), 5u); // 1e300 is beyond a float
    const std::uint8_t kinds[] { vantor::ui::PathSegment::move, vantor::ui::PathSegment::line,
                                 vantor::ui::PathSegment::move, vantor::ui::PathSegment::move,
                                 vantor::ui::PathSegment::line };
    for (std::size_t i = 0; i < segments.size(); ++i)
        EXPECT_EQ (segments[i].kind, kinds[i]) << i;
}
}
