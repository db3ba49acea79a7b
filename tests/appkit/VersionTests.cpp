#include "appkit/Version.h"

#include <gtest/gtest.h>

using namespace quorvane::appkit;

TEST (Version, ValidAndPlainForms)
{
    const struct
    {
        const char* text;
        bool valid;
        bool plain;
    } cases[] = {
        { "1.2.3", true, true },
        { "v1.2.3", true, false },
        { "V1.2.3", true, false },
        { "1.0.10", true, true },
        { "999999.0.0", true, true },
        { "0.0.1", true, true },
        { "0.0.0", true, false },
        { "1.02.3", true, false },
        { "01.2.3", true, false },
        { "1234567.0.0", false, false },
        { "v", false, false },
        { "", false, false },
        { "1.2", false, false },
        { "1.2.3.4", false, false },
        { "1..3", false, false },
        { "1.2.3 ", false, false },
        { " 1.2.3", false, false },
        { "1.2.3-beta", false, false },
        { "vv1.2.3", false, false },
        { "+1.2.3", false, false },
        { "1.2.x", false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (isValidVersion (c.text), c.valid);
        EXPECT_EQ (isPlainVersion (c.text), c.plain);
    }
}

TEST (Version, ParseIsLenient)
{
    const struct
    {
        const char* text;
        VersionNumbers numbers;
    } cases[] = {
        { "1.2.3", { 1, 2, 3 } },
        { "v0.6.2", { 0, 6, 2 } },
        { "V010.002.3", { 10, 2, 3 } },
        { "1.2", { 1, 2, 0 } },
        { "7", { 7, 0, 0 } },
        { "", { 0, 0, 0 } },
        { "1.2.3.4", { 1, 2, 3 } },
        { "2.5-beta.1", { 2, 5, 0 } },
        { "1..4", { 1, 0, 4 } },
        { "999999.999999.999999", { 999999, 999999, 999999 } },
        { "1.1234567.3", { 0, 0, 0 } },
        { "x1.2.3", { 0, 0, 0 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (parseVersion (c.text), c.numbers);
    }
}

TEST (Version, NewerComparesNumbersOfValidVersions)
{
    const struct
    {
        const char* current;
        const char* candidate;
        bool newer;
    } cases[] = {
        { "0.6.2", "0.6.10", true },
        { "0.6.2", "0.6.2", false },
        { "", "1.0.0", true },
        { "1.2", "0.0.1", true },
        { "v", "0.0.1", true },
        { "V", "0.0.1", true },
        { "0.6.2", "v0.6.3", true },
        { "v0.6.2", "0.6.2", false },
        { "0.6.10", "0.6.9", false },
        { "0.9.9", "1.0.0", true },
        { "1.0.0", "0.99.99", false },
        { "0.6.2", "1.0", false },
        { "0.6.2", "", false },
        { "", "0.0.0", false },
        { "garbage", "v0.0.0", false },
        { "0.6.2", "1.0.0 ", false },
        { "0.6.2", "1.0.0-rc", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.current) + " -> " + c.candidate);
        EXPECT_EQ (isNewerVersion (c.current, c.candidate), c.newer);
    }
}
