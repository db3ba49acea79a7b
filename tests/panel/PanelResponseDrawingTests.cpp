#include "panel/PanelResponseDrawing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace vantor::responseview;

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
