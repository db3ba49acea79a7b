#include "panel/SvgNumber.h"

#include "support/CommaLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using vantor::ui::formatNumber;

TEST (SvgNumber, TwoDecimalsWithoutTrailingZeros)
{
    const std::pair<double, const char*> cases[] {
        { 12.5, "12.5" },  { 12.0, "12" },   { 0.004, "0" },   { 0.1, "0.1" },    { -3.256, "-3.26" },
        { -0.004, "0" },   { 0.006, "0.01" }, { 100.0, "100" }, { 1.10, "1.1" },   { -2.5, "-2.5" },
        { 0.0, "0" },      { -0.0, "0" },     { 0.005, "0.01" }, { 1234.999, "1235" }, { 10.0, "10" },
    };
    for (const auto& [x, text] : cases)
        EXPECT_EQ (formatNumber (x), text) << x;
}

// No SVG file may carry "nan" or "inf".
TEST (SvgNumber, NonFiniteNumbersAreWrittenAsZero)
{
    EXPECT_EQ (formatNumber (std::numeric_limits<double>::quiet_NaN()), "0");
    EXPECT_EQ (formatNumber (std::numeric_limits<double>::infinity()), "0");
    EXPECT_EQ (formatNumber (-std::numeric_limits<double>::infinity()), "0");
}

TEST (SvgNumber, IgnoresACommaDecimalLocale)
{
    CommaLocale comma;
    if (! comma.active())
        GTEST_SKIP() << "no comma-decimal locale available";
    EXPECT_EQ (formatNumber (-3.256), "-3.26");
    EXPECT_EQ (formatNumber (0.5), "0.5");
}
}
