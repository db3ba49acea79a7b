/*
 * Checks that preset text is read strictly and that written text reads back to the same setting.
 * Most cases append lines to a minimal valid head, read the result and look at the State, or at
 * its absence when the text is refused. The round trips go the other way: they write a State, read
 * it and compare within the precision of the written decimals.
 */
#include "presets/PresetText.h"

#include "StateText.h"

#include "support/CommaLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>


using namespace vantor;
using preset_testing::read;

namespace
{
// The smallest text the reader accepts: format version and box. Appended top-level keys must come
// before any table header, because TOML assigns the keys after a header to that table.
const std::string head = "vantor = 1\nbox = \"4x10-classic\"\n";

State withBox (const char* box)
{
    State s;
    s.box = box;
    return s;
}
}

TEST (PresetTextRead, DefaultTextReadsBackToTheDefaultSetting)
{
    const auto text = stateToToml (defaultState());
    const auto state = read (text);
    ASSERT_TRUE (state.has_value());
    EXPECT_EQ (*state, defaultState());

    // The same text with Windows line endings and a name line in front, the form in which a saved
    // preset lies on disk. Neither may change the setting that is read.
    std::string crlf;
    for (char c : text)
        crlf += c == '\n' ? std::string ("\r\n") : std::string (1, c);
    const auto fromCrlf = read ("name = \"Mine\"\r\n" + crlf);
    ASSERT_TRUE (fromCrlf.has_value());
    EXPECT_EQ (*fromCrlf, defaultState());
}

TEST (PresetTextRead, OnlyRequiredKeysGiveMemberDefaults)
{
    const auto state = read (head);
    ASSERT_TRUE (state.has_value());
    // The comparison is with a plain State, not with defaultState(): keys that are absent take the
    // values the members are declared with.
    EXPECT_EQ (*state, withBox ("4x10-classic"));
    EXPECT_FALSE (state->micB.on);
    EXPECT_EQ (state->blend, 0.5);
}

TEST (PresetTextRead, AcceptedTextsAndWhatTheyHold)
{
    struct Case
    {
        const char* what;
        std::string text;
        std::function<bool (const State&)> holds;
    };
    // Slopes snap to 6, 12, 24 or 48: 8 goes down to 6 and 10 up to 12, while 35 goes to 24 and
    // 36, midway between 24 and 48, goes up. A back value that is not recognised, even one that
    // differs only in its capital, reads as -1 and does not reject the text. Negative zero needs
    // signbit, because -0.0 == 0.0 is true.
    const Case cases[] = {
        { "integer for a decimal", head + "blend = 1\n", [] (const State& s) { return s.blend == 1.0; } },
        { "slopes snap", head + "[eq]\nhigh_pass_slope = 10\nlow_pass_slope = 36\n",
          [] (const State& s) { return s.eq.highPassSlope == 12 && s.eq.lowPassSlope == 48; } },
        { "slopes at the snap edges", head + "[eq]\nhigh_pass_slope = 8\nlow_pass_slope = 35\n",
          [] (const State& s) { return s.eq.highPassSlope == 6 && s.eq.lowPassSlope == 24; } },
        { "slopes at the bounds", head + "[eq]\nhigh_pass_slope = 6\nlow_pass_slope = 48\n",
          [] (const State& s) { return s.eq.highPassSlope == 6 && s.eq.lowPassSlope == 48; } },
        { "back capitalised", head + "back = \"Ported\"\n", [] (const State& s) { return s.back == -1; } },
        { "back unknown", head + "back = \"sealed\"\n", [] (const State& s) { return s.back == -1; } },
        { "back own", head + "back = \"own\"\n", [] (const State& s) { return s.back == -1; } },
        { "back closed", head + "back = \"closed\"\n", [] (const State& s) { return s.back == 0; } },
        { "back half", head + "back = \"half\"\n", [] (const State& s) { return s.back == 3; } },
        { "negative zero", head + "[mic.a]\nx = -0.000\n",
          [] (const State& s) { return s.micA.x == 0.0 && std::signbit (s.micA.x); } },
        { "unknown keys", "name = \"X\"\nstyle = \"Rock\"\n" + head + "[mic.a]\nfoo = 3\n\n[mic.c]\nx = 1\n",
          [] (const State& s) { return s.box == "4x10-classic"; } },
        { "no model line", head + "[mic.a]\non = true\nx = 0.1\n",
          [] (const State& s) { return s.micA.model.empty() && s.micA.x == 0.1; } },
        { "inclusive bounds",
          head + "horn_db = -12\n[mic.b]\nx = -1.5\ny = 1.5\ndistance = 0.001\nangle = 90\nshift = -2\n",
          [] (const State& s) {
              // Each of these values lies exactly on a limit, which must still count as inside the
              // range.
              return s.hornDb == -12.0 && s.micB.x == -1.5 && s.micB.y == 1.5 && s.micB.distance == 0.001
                  && s.micB.angle == 90.0 && s.shift == -2.0;
          } },
        { "eq values", head + "[eq]\non = true\nhigh_pass = 80.5\nlow_pass = 24000\n[eq.bell2]\nhz = 20\ndb = -24\nq = 0.1\n",
          [] (const State& s) {
              // The table bell2 fills index 1 of the array. Index 0 must keep its declared
              // default, which shows that the numbering is not off by one.
              return s.eq.on && s.eq.highPassHz == 80.5 && s.eq.lowPassHz == 24000.0 && s.eq.bells[1].hz == 20.0
                  && s.eq.bells[1].db == -24.0 && s.eq.bells[1].q == 0.1 && s.eq.bells[0] == EqBlock {}.bells[0];
          } },
        { "dotted keys", head + "mic.b.on = true\nmic.b.model = \"u47\"\n",
          [] (const State& s) { return s.micB.on && s.micB.model == "u47"; } },
    };
    for (const auto& c : cases)
    {
        const auto state = read (c.text);
        // Fatal, because the next line dereferences the optional.
        ASSERT_TRUE (state.has_value()) << c.what;
        EXPECT_TRUE (c.holds (*state)) << c.what;
    }
}

TEST (PresetTextRead, OneBadValueRejectsTheWholeText)
{
    // Values outside their range are refused, not clamped: 1.001 for blend fails although 1 is
    // allowed. Types count as well: a decimal field takes an integer, but an integer field refuses
    // -6.0. A valid value does not survive beside a bad one, as with x = 0.5 for one microphone
    // and 1.6 for the other. A plain value where a table belongs, such as "eq = true", also
    // rejects the text.
    const std::string cases[] = {
        "",
        "box = \"4x10-classic\"\n",              // no format version
        "vantor = 2\nbox = \"4x10-classic\"\n",
        "vantor = 1.0\nbox = \"4x10-classic\"\n",
        "vantor = 1\n",                            // no box
        "vantor = 1\nbox = \"\"\n",
        "vantor = 1\nbox = 3\n",
        head + "horn_db = -6.0\n",                 // integer field given as a decimal
        head + "horn_db = 1\n",
        head + "horn_db = -13\n",
        head + "blend = 1.001\n",
        head + "blend = \"0.5\"\n",
        head + "wall = 1\n",
        head + "back = 1\n",
        head + "[eq]\nhigh_pass_slope = 5\n",
        head + "[eq]\nlow_pass_slope = 49\n",
        head + "[eq]\nhigh_pass_slope = 12.0\n",
        head + "[eq]\nhigh_pass = 2000.5\n",
        head + "[eq.bell3]\nq = 0.09\n",
        head + "[eq.bell1]\nhz = 19\n",
        head + "[mic.a]\nx = 0.5\n\n[mic.b]\nx = 1.6\n",
        head + "[mic.a]\ndistance = 0\n",
        head + "[mic.b]\nshift = 2.001\n",
        head + "[mic.a]\nangle = -0.1\n",
        head + "[mic.a]\nmodel = true\n",
        head + "mic = 1\n",
        head + "[mic]\na = 1\n",
        head + "[mic]\nb = [1, 2]\n",
        head + "eq = true\n",
        head + "[eq]\nbell2 = 800\n",
        head + "blend = 0.5\nblend = 0.6\n",      // a parse error
        head + "x = 1e3\n",
    };
    for (const auto& text : cases)
        EXPECT_FALSE (read (text).has_value()) << text;
    // A null pointer must be refused even when the length says that there are bytes to read.
    EXPECT_FALSE (stateFromToml (nullptr, 5).has_value());
}

TEST (PresetTextRead, WriteThenReadKeepsEveryValueWithinItsRounding)
{
    // A spread of settings inside the reader's bounds; each value must come back
    // within half a unit of its last written place, and writing again is stable.
    std::uint64_t seed = 0x9E3779B97F4A7C15ull;
    // An xorshift generator with a fixed start, so each run tests the same 200 settings. The seed
    // must not be zero, since zero would stay zero for ever. Shifting by 11 leaves 53 bits, and
    // dividing by 2^53 gives a fraction from 0 up to, but not including, 1. Each call advances the
    // seed, so adding or moving a call changes the values drawn after it.
    auto next = [&seed] (double lo, double hi) {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return lo + (hi - lo) * double (seed >> 11) / 9007199254740992.0;
    };
    for (int n = 0; n < 200; ++n)
    {
        State s = defaultState();
        s.back = int (next (-1, 4));
        s.wall = n % 3 == 0;
        s.speaker = n % 4 == 0 ? "neo" : "";
        s.horn = n % 2 == 0;
        s.hornDb = next (-12, 0);
        s.blend = next (0, 1);
        for (auto* m : { &s.micA, &s.micB })
        {
            m->on = next (0, 1) < 0.7;
            // An absent model reads as the member default, which is empty only for A.
            m->model = (n % 5 == 0 && m == &s.micA) ? "" : "re20";
            m->x = next (-1.5, 1.5);
            m->y = next (-1.5, 1.5);
            m->distance = next (0.001, 2);
            m->angle = next (0, 90);
        }
        s.shift = next (-2, 2);
        s.eq.on = n % 2 == 1;
        s.eq.highPassHz = next (0, 2000);
        s.eq.lowPassHz = next (0, 24000);
        const int slopes[] = { 6, 12, 24, 48 };
        // The cast drops the fraction, so the draw gives an index from 0 to 3. Only the four
        // slopes that the reader keeps as they are can be used here, as others would come back
        // snapped.
        s.eq.highPassSlope = slopes[int (next (0, 4))];
        s.eq.lowPassSlope = slopes[int (next (0, 4))];
        for (auto& b : s.eq.bells)
            b = { next (20, 20000), next (-24, 24), next (0.1, 20) };

        const auto text = stateToToml (s);
        const auto back = read (text);
        ASSERT_TRUE (back.has_value()) << text;
        // A value that has been rounded once must not move when it is rounded again, or each load
        // and save would shift the setting a little.
        EXPECT_EQ (stateToToml (*back), text);

        // The unit is the last decimal place written. A blend of 0.1234 is written as 0.123 and is
        // off by 0.0004, within the allowed 0.0005. The extra 1e-9 absorbs floating-point error at
        // exact halves.
        const auto near = [] (double a, double b, double unit) { return std::fabs (a - b) <= 0.5 * unit + 1e-9; };
        EXPECT_EQ (back->box, s.box);
        EXPECT_EQ (back->back, s.back);
        EXPECT_EQ (back->wall, s.wall);
        EXPECT_EQ (back->speaker, s.speaker);
        EXPECT_EQ (back->horn, s.horn);
        EXPECT_TRUE (near (back->hornDb, s.hornDb, 1));
        EXPECT_TRUE (near (back->blend, s.blend, 0.001));
        EXPECT_TRUE (near (back->shift, s.shift, 0.001));
        // In each pair the first is the microphone read back and the second the original.
        for (auto [a, b] : { std::pair { &back->micA, &s.micA }, std::pair { &back->micB, &s.micB } })
        {
            EXPECT_EQ (a->on, b->on);
            EXPECT_EQ (a->model, b->model);
            EXPECT_TRUE (near (a->x, b->x, 0.001) && near (a->y, b->y, 0.001));
            EXPECT_TRUE (near (a->distance, b->distance, 0.001) && near (a->angle, b->angle, 0.1));
        }
        EXPECT_EQ (back->eq.on, s.eq.on);
        EXPECT_TRUE (near (back->eq.highPassHz, s.eq.highPassHz, 1) && near (back->eq.lowPassHz, s.eq.lowPassHz, 1));
        EXPECT_EQ (back->eq.highPassSlope, s.eq.highPassSlope);
        EXPECT_EQ (back->eq.lowPassSlope, s.eq.lowPassSlope);
        for (size_t i = 0; i < 3; ++i)
        {
            const auto& a = back->eq.bells[i];
            const auto& b = s.eq.bells[i];
            EXPECT_TRUE (near (a.hz, b.hz, 1) && near (a.db, b.db, 0.1) && near (a.q, b.q, 0.01));
        }
    }
}

TEST (PresetTextRead, HeaderLikeStringsRoundTrip)
{
    State s = defaultState();
    // The strings imitate table headers and blank lines. Unless they are escaped on writing, the
    // reader would take "[mic]" inside the box name for a real table, and any later step that
    // works on header lines could alter them.
    s.box = "x\n[mic]\n\n[mic.a]\ny";
    s.micB.model = "u47\n\n[eq]";
    s.room = "a \"quoted\" \\ room\ttab";
    const auto back = read (stateToToml (s));
    ASSERT_TRUE (back.has_value());
    EXPECT_EQ (*back, s);
}

TEST (PresetTextRead, NumbersIgnoreTheProcessLocale)
{
    CommaLocale comma;
    // Without such a locale the test could not fail, so it is reported as skipped rather than
    // passed.
    if (! comma.active())
        GTEST_SKIP() << "no locale with a decimal comma available";

    State s = defaultState();
    // These numbers fit the written decimals exactly, so the state read back can be compared for
    // equality without a tolerance.
    s.blend = 0.125;
    s.micA.x = -1.25;
    s.eq.bells[0].q = 2.5;
    const auto text = stateToToml (s);
    const auto back = read (text);

    // The text is checked on its own because a writer and a reader that both used the comma would
    // still agree with each other in the round trip.
    EXPECT_NE (text.find ("blend = 0.125\n"), std::string::npos);
    EXPECT_NE (text.find ("q = 2.50\n"), std::string::npos);
    ASSERT_TRUE (back.has_value());
    EXPECT_EQ (*back, s);
}
