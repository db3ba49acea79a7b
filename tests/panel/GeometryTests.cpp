#include "panel/Geometry.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>

namespace
{
using namespace vantor::ui;

TEST (Geometry, RoundHalfEvenTakesTheEvenNeighbourOfAnExactHalf)
{
    const std::pair<double, double> cases[] = {
        { 0.5, 0 }, { 1.5, 2 }, { 2.5, 2 }, { 3.5, 4 }, { -0.5, 0 }, { -1.5, -2 }, { -2.5, -2 },
        { 2.4999999, 2 }, { 2.5000001, 3 }, { 7, 7 }, { -7.2, -7 }, { 1.0e17, 1.0e17 },
    };
    for (const auto& [value, rounded] : cases)
        EXPECT_EQ (roundHalfEven (value), rounded) << value;

    // Whatever rounding mode the process runs in.
    const int mode = std::fegetround();
    std::fesetround (FE_UPWARD);
    EXPECT_EQ (roundHalfEven (2.5), 2.0);
    EXPECT_EQ (roundHalfEven (2.2), 2.0);
    std::fesetround (mode);

    EXPECT_TRUE (std::isnan (roundHalfEven (std::numeric_limits<double>::quiet_NaN())));
}

TEST (Geometry, IntegerRectanglesHoldTheRoundedPoint)
{
    const Rectangle<int> r { 10, 20, 5, 4 }; // x 10..14, y 20..23
    const std::pair<Point<float>, bool> cases[] = {
        { { 10, 20 }, true },    { { 14, 23 }, true },    { { 15, 20 }, false },   { { 10, 24 }, false },
        { { 9.5f, 20 }, true },  // 10
        { { 8.5f, 20 }, false }, // 8
        { { 14.5f, 20 }, true }, // 14
        { { 15.5f, 20 }, false }, // 16
        { { 14.49f, 23.49f }, true }, { { 9.49f, 21 }, false }, { { 12, 23.5f }, false }, // 24
        { { 12, 19.5f }, true }, // 20
    };
    for (const auto& [p, inside] : cases)
        EXPECT_EQ (contains (r, p), inside) << p.x << ", " << p.y;

    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE (contains (r, { nan, 21 }));
    EXPECT_FALSE (contains (Rectangle<int> { -10, -10, 20, 20 }, { 3.0e38f, 0 })); // no overflow
    EXPECT_FALSE (contains (Rectangle<int> {}, { 0, 0 }));
}

TEST (Geometry, FloatRectanglesHoldTheExactPoint)
{
    const Rectangle<float> r { 10.5f, 20, 5, 4 };
    EXPECT_TRUE (contains (r, { 10.5f, 20 }));
    EXPECT_FALSE (contains (r, { 10.49f, 20 }));
    EXPECT_TRUE (contains (r, { 15.49f, 23.99f }));
    EXPECT_FALSE (contains (r, { 15.5f, 21 }));
    EXPECT_FALSE (contains (r, { 12, 24 }));
    EXPECT_FALSE (contains (r, { std::numeric_limits<float>::quiet_NaN(), 21 }));
}

TEST (Geometry, ExpandedAndEmpty)
{
    EXPECT_EQ (expanded (Rectangle<int> { 10, 20, 5, 4 }, 2, 3), (Rectangle<int> { 8, 17, 9, 10 }));
    EXPECT_EQ (expanded (Rectangle<float> { 1, 2, 3, 4 }, 0.5f, 1.0f), (Rectangle<float> { 0.5f, 1, 4, 6 }));
    EXPECT_TRUE (isEmpty (Rectangle<int> {}));
    EXPECT_TRUE (isEmpty (Rectangle<float> { 5, 5, 0, 3 }));
    EXPECT_TRUE (isEmpty (Rectangle<float> { 5, 5, 3, -1 }));
    EXPECT_FALSE (isEmpty (Rectangle<int> { 0, 0, 1, 1 }));
    EXPECT_FLOAT_EQ (distance ({ 1, 1 }, { 4, 5 }), 5);
}
}
