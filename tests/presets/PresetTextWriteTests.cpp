/*
 * Pins the exact text that stateToToml writes. The tests start from defaultState(), change a few
 * fields at most, and compare the result with a whole expected text or look for a fragment of it.
 * Fragments span line breaks where order matters, so a key that moved or gained a new neighbour
 * fails the search. An empty text is the writer's sign of failure, for a number without a written
 * form or a string that is not UTF-8.
 */
#include "presets/PresetText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace vantor;

namespace
{
// Ends in a line break, so an EQ table can be appended beginning with the blank line before
// "[eq]". Speaker, wall, cone and room have no line here, because the writer leaves them out while
// they are unset.
const char* const defaultText =
    "vantor = 1\n"
    "box = \"4x10-classic\"\n"
    "back = \"ported\"\n"
    "horn = true\n"
    "horn_db = 0\n"
    "blend = 0.350\n"
    "align = true\n"
    "invert = false\n"
    "\n"
    "[mic.a]\n"
    "on = true\n"
    "model = \"md421\"\n"
    "x = -0.300\n"
    "y = 0.000\n"
    "distance = 0.050\n"
    "angle = 0.0\n"
    "\n"
    "[mic.b]\n"
    "on = true\n"
    "model = \"u47\"\n"
    "x = -0.650\n"
    "y = 0.000\n"
    "distance = 0.120\n"
    "angle = 0.0\n"
    "shift = 0.000\n";

// Starts below low_pass, since the lines above it hold the values that the tests change.
const char* const flatEqTail =
    "high_pass_slope = 12\n"
    "low_pass_slope = 12\n"
    "\n"
    "[eq.bell1]\n"
    "hz = 250\n"
    "db = 0.0\n"
    "q = 1.00\n"
    "\n"
    "[eq.bell2]\n"
    "hz = 800\n"
    "db = 0.0\n"
    "q = 1.00\n"
    "\n"
    "[eq.bell3]\n"
    "hz = 3500\n"
    "db = 0.0\n"
    "q = 1.00\n";

bool contains (const std::string& text, const std::string& part)
{
    return text.find (part) != std::string::npos;
}
}

TEST (PresetTextWrite, DefaultSettingGivesItsTwentyFiveLines)
{
    EXPECT_EQ (stateToToml (defaultState()), defaultText);
}

TEST (PresetTextWrite, EqTableWrittenWheneverAnyValueDiffersFromFlat)
{
    State on = defaultState();
    on.eq.on = true;
    EXPECT_EQ (stateToToml (on),
               std::string (defaultText) + "\n[eq]\non = true\nhigh_pass = 0\nlow_pass = 0\n" + flatEqTail);

    State off = defaultState();
    // A switched-off EQ is still written once a value differs: 80.4 becomes 80, which is not the
    // flat 0.
    off.eq.highPassHz = 80.4; // rounded to a whole number
    EXPECT_EQ (stateToToml (off),
               std::string (defaultText) + "\n[eq]\non = false\nhigh_pass = 80\nlow_pass = 0\n" + flatEqTail);

    State bell = defaultState();
    // 3499.5 rounds to 3500, the flat frequency, so db and q set this bell apart: -2.25 goes away
    // from zero to -2.3, and 0.705 to 0.71.
    bell.eq.bells[2] = { 3499.5, -2.25, 0.705 };
    const auto text = stateToToml (bell);
    EXPECT_TRUE (contains (text, "\n[eq.bell3]\nhz = 3500\ndb = -2.3\nq = 0.71\n")) << text;
}

TEST (PresetTextWrite, OptionalRootKeysInTheirPlace)
{
    State s = defaultState();
    s.wall = true;
    EXPECT_TRUE (contains (stateToToml (s), "back = \"ported\"\nwall = true\nhorn = true\n"));

    s.speaker = "ceramic";
    s.cone = "paper";
    s.room = "studio";
    EXPECT_TRUE (contains (stateToToml (s),
                           "back = \"ported\"\nspeaker = \"ceramic\"\nwall = true\ncone = \"paper\"\n"
                           "room = \"studio\"\nhorn = true\n"));

    s.wall = false;
    // False is written as no line at all, so the key must be missing from the whole text.
    EXPECT_FALSE (contains (stateToToml (s), "wall"));

    State noModel = defaultState();
    noModel.micA.model.clear();
    EXPECT_TRUE (contains (stateToToml (noModel), "[mic.a]\non = true\nx = -0.300\n"));
}

TEST (PresetTextWrite, NumbersRoundHalfAwayFromZeroAndKeepNegativeZero)
{
    // The member pointer lets one table drive different fields, each set on a fresh default State.
    struct Case { double State::*field; double value; const char* line; };
    // Fields with decimals round at their last written place: 0.1235 is 123.5 thousandths and
    // gives 0.124. They keep the sign of a value that rounds to zero, while the whole-number
    // horn_db drops it, so -0.4 gives 0.
    const Case cases[] = {
        { &State::blend, 0.1235, "blend = 0.124\n" },
        { &State::blend, 0.0005, "blend = 0.001\n" },
        { &State::shift, -0.0005, "shift = -0.001\n" },
        { &State::shift, -0.0004, "shift = -0.000\n" },
        { &State::shift, -0.0, "shift = -0.000\n" },
        { &State::hornDb, -5.5, "horn_db = -6\n" },
        { &State::hornDb, -0.4, "horn_db = 0\n" },
    };
    for (const auto& c : cases)
    {
        State s = defaultState();
        s.*(c.field) = c.value;
        EXPECT_TRUE (contains (stateToToml (s), c.line)) << c.line;
    }

    State s = defaultState();
    // Microphone B's x stays at -0.650, so only A's line can match the search below.
    s.micA.x = -0.0004;
    s.micB.angle = 44.95;
    s.back = 7; // clamped into the list of back texts
    const auto text = stateToToml (s);
    EXPECT_TRUE (contains (text, "x = -0.000\n"));
    EXPECT_TRUE (contains (text, "angle = 45.0\n"));
    EXPECT_TRUE (contains (text, "back = \"half\"\n"));
}

TEST (PresetTextWrite, NumbersWithoutTextFormGiveNoText)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Starting from the default State leaves one unwritable value per case, which shows that a
    // single bad field empties the whole text.
    State cases[8];
    for (auto& c : cases)
        c = defaultState();
    cases[0].blend = nan;
    cases[1].micB.x = inf;
    cases[2].hornDb = nan;            // an integer field
    cases[3].eq.highPassHz = inf;     // an integer field of the EQ
    cases[4].eq.bells[1].q = -inf;
    // 1e13 with three decimals is 1e16 thousandths, past 2^53, which is about 9.007e15.
    cases[5].micA.distance = 1e13;    // above 2^53 once scaled
    cases[6].hornDb = 1e300;          // beyond the 64-bit integers
    cases[7].eq.bells[0].hz = -1e19;
    for (const auto& c : cases)
        EXPECT_EQ (stateToToml (c), "");

    State big = defaultState();
    // Scaled by 1000 this is 9007199254740000, just below 2^53 = 9007199254740992, so it marks the
    // upper edge of what is written.
    big.micA.distance = 9007199254740.0; // 2^53 / 1000 still has a form
    EXPECT_TRUE (contains (stateToToml (big), "distance = 9007199254740.000\n"));
}

TEST (PresetTextWrite, StringsThatLookLikeHeadersStayWhole)
{
    State s = defaultState();
    // The box holds a line equal to a real table header, so a writer or reader that searched the
    // text for "[mic.a]" would stop inside the string.
    s.box = "x\n[mic]\n\n[mic.a]\ny";
    s.room = "a \"quoted\" \\ room";
    const auto text = stateToToml (s);
    ASSERT_FALSE (text.empty());
    // A string with a line break takes the multi-line form, holding the text intact.
    EXPECT_TRUE (contains (text, "box = \"\"\"\nx\n[mic]\n\n[mic.a]\ny\"\"\"\n")) << text;
    EXPECT_TRUE (contains (text, "room = \"a \\\"quoted\\\" \\\\ room\"\n")) << text;
    EXPECT_TRUE (contains (text, "invert = false\n\n[mic.a]\non = true\n"));

    State bad = defaultState();
    // 0xC3 opens a two-byte UTF-8 sequence and nothing follows it, so the string is incomplete.
    bad.speaker = std::string ("\xC3", 1); // not UTF-8
    EXPECT_EQ (stateToToml (bad), "");
}
