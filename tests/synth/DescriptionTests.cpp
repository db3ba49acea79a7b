/*
 * Checks the one-line text that describeState builds from a State, and the number text of
 * formatTrimmed. The description reads box size, layout words, a middle dot, then the microphones
 * that are on, joined by a plus sign. Expected strings are compared whole, with the dot written as
 * its two UTF-8 bytes.
 */
#include "synth/Description.h"

#include <gtest/gtest.h>

#include "support/CommaLocale.h"

using namespace vantor;

TEST (DescribeState, NamesLayoutDifferencesAndMicrophones)
{
    EXPECT_EQ (describeState (defaultState()), "4x10 PORTED \xC2\xB7 MD421+U47");

    State plain;
    plain.box = "4x10-classic";
    EXPECT_EQ (describeState (plain), "4x10 \xC2\xB7 MD421");

    // The same micA reads MD421 on the 4x10 and RE20 here, so its name follows the box. Back 1
    // adds no word on this box, whereas the default 4x10 state shows PORTED.
    State ownPorted = plain;
    ownPorted.box = "1x15-classic";
    ownPorted.back = 1;
    EXPECT_EQ (describeState (ownPorted), "1x15 \xC2\xB7 RE20");

    State extras = plain;
    extras.wall = true;
    extras.cone = "paper";
    EXPECT_EQ (describeState (extras), "4x10 WALL PAPER \xC2\xB7 MD421");

    State onlyB = plain;
    onlyB.micA.on = false;
    onlyB.micB = { true, "ribbon", 0, 0, 0.1, 0 };
    EXPECT_EQ (describeState (onlyB), "4x10 \xC2\xB7 RIBBON");

    State noMics = plain;
    noMics.micA.on = false;
    EXPECT_EQ (describeState (noMics), "4x10 \xC2\xB7 ");
}

TEST (DescribeState, UnknownBoxIsNamedAsItStands)
{
    State s = defaultState();
    s.box = "9x9-test";
    s.wall = true;
    EXPECT_EQ (describeState (s), "9x9-test \xC2\xB7 MD421+U47");
}

TEST (DescribeState, BackOutsideItsRangeWritesNoWord)
{
    State s = defaultState();
    // The values lie on both sides of the range. PORTED drops out and the rest of the text stays.
    for (int back : { -7, 4, 1000 })
    {
        s.back = back;
        EXPECT_EQ (describeState (s), "4x10 \xC2\xB7 MD421+U47") << back;
    }
}

TEST (FormatTrimmed, Examples)
{
    // Zeros are cut after the decimal point only: 10.0 with one decimal becomes 10, not 1. A
    // result that rounds to zero loses its minus sign, and the tie 2.5 goes to the even 2.
    const struct { int decimals; double value; const char* text; } cases[] {
        { 3, 0.35, "0.35" }, { 1, 10.0, "10" }, { 3, -0.0001, "0" }, { 0, 2.5, "2" },
        { 2, -1.5, "-1.5" }, { 0, 12.0, "12" }, { 3, 0.0, "0" },     { 0, -0.4, "0" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (formatTrimmed (c.decimals, c.value), c.text) << c.value;
}

TEST (FormatTrimmed, NeverTruncatesLongNumbers)
{
    EXPECT_EQ (formatTrimmed (0, 1e40), "10000000000000000303786028427003666890752");
    // A minus sign and 31 digits make 32 characters.
    EXPECT_EQ (formatTrimmed (3, -1e30).size(), 32u);
}

TEST (FormatTrimmed, IgnoresTheProcessLocale)
{
    CommaLocale comma;
    if (! comma.active())
        GTEST_SKIP() << "no locale with a decimal comma";
    EXPECT_EQ (formatTrimmed (3, 0.35), "0.35");
    EXPECT_EQ (formatTrimmed (1, -1234.5), "-1234.5");
}
