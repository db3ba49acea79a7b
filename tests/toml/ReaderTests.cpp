/*
 * Reads typed values out of a Table through Reader and checks both the returned values and the
 * Diagnostic list it fills. Each read looks up one key, tests type and range, and either stores
 * the result or leaves the caller's variable alone. Reads also mark keys as consumed, so finish
 * must come after them: it reports the keys nobody asked for. Two tests build their tables by hand
 * with put, and the last one uses parsed text to check real positions.
 */
#include "toml/Reader.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quorvane::toml;

namespace
{
Location at (std::uint32_t line, std::uint32_t column) { return { line, column, 0 }; }

// key = value, with the value on line `line` column 5 and the key at column 1.
void put (Table& t, const char* key, Value v, std::uint32_t line)
{
    // Values sit at column 5 and keys at column 1, so an assertion can tell whether a finding
    // points at the value or at its key.
    v.location = at (line, 5);
    t.insert (key, std::move (v), at (line, 1));
}
} // namespace

TEST (TomlReader, IntegersAndDecimals)
{
    Table t;
    t.location = at (1, 1);
    put (t, "i", Value::makeInteger (1), 1);
    put (t, "d", Value::makeDecimal ({ 10, 1, false }), 2);
    put (t, "e", Value::makeDecimal ({ 15, 1, false }), 3);
    put (t, "f", Value::makeDecimal ({ 1501, 3, false }), 4);
    put (t, "z", Value::makeDecimal ({ 0, 1, true }), 5);
    put (t, "big", Value::makeInteger (900719925474099), 6);
    put (t, "bigger", Value::makeInteger (900719925474100), 7);
    put (t, "bad", Value::makeDecimal ({ 1, 12, false }), 8);

    std::vector<Diagnostic> ds;
    // The reader appends to ds, so findings pile up over the whole test and the indexes below
    // follow the order of the calls.
    Reader r (t, ds, 1, "");
    // The start value lies outside the range, so a successful read is visible as a change.
    std::int64_t i = -7;
    EXPECT_TRUE (r.readInteger ("i", i, { 0, 1 }, false));
    EXPECT_EQ (i, 1);
    EXPECT_FALSE (r.readInteger ("d", i, { 0, 1 }, false)); // never a decimal, not even 1.0
    // A failed read leaves the variable as it was.
    EXPECT_EQ (i, 1);
    ASSERT_EQ (ds.size(), 1u);
    EXPECT_EQ (ds[0].kind, DiagnosticKind::WrongType);
    EXPECT_EQ (ds[0].path, "d");
    EXPECT_EQ (ds[0].location, at (2, 5));
    EXPECT_EQ (ds[0].warning, 0);

    double x = -9;
    EXPECT_TRUE (r.readDecimal ("i", x, { 0.0, 1.0 }, false));
    EXPECT_EQ (x, 1.0);
    // Resetting x keeps the 1.0 from the previous read from passing for the result of this one.
    x = -9;
    EXPECT_TRUE (r.readDecimal ("d", x, { 0.0, 1.0 }, false));
    EXPECT_EQ (x, 1.0);
    // Bounds are inclusive: 15 with 1 place is 1.5, exactly the maximum. The next value, 1501 with
    // 3 places, is 1.501 and fails.
    EXPECT_TRUE (r.readDecimal ("e", x, { -1.5, 1.5 }, false));
    EXPECT_EQ (x, 1.5);
    EXPECT_FALSE (r.readDecimal ("f", x, { -1.5, 1.5 }, false));
    EXPECT_EQ (x, 1.5);
    // Negative zero passes a minimum of 0.0, because the two compare equal, and it keeps its sign.
    EXPECT_TRUE (r.readDecimal ("z", x, { 0.0, std::nullopt }, false));
    EXPECT_TRUE (std::signbit (x));
    // With one decimal place this integer is 9007199254740990 tenths, still within the Decimal
    // mantissa limit of 9007199254740992. The next integer would need 9007199254741000.
    EXPECT_TRUE (r.readDecimal ("big", x, {}, false));
    EXPECT_EQ (x, 900719925474099.0);
    EXPECT_FALSE (r.readDecimal ("bigger", x, {}, false));
    // Twelve places are more than a Decimal may have, so this is OutOfRange even though no bounds
    // are given.
    EXPECT_FALSE (r.readDecimal ("bad", x, {}, false));

    ASSERT_EQ (ds.size(), 4u);
    EXPECT_EQ (ds[1].kind, DiagnosticKind::OutOfRange);
    EXPECT_EQ (ds[1].path, "f");
    EXPECT_EQ (ds[1].location, at (4, 5));
    EXPECT_EQ (ds[2].kind, DiagnosticKind::OutOfRange);
    EXPECT_EQ (ds[2].path, "bigger");
    EXPECT_EQ (ds[3].kind, DiagnosticKind::OutOfRange);

    i = 5;
    // Either bound may be left out, and the other one is still enforced.
    EXPECT_FALSE (r.readInteger ("i", i, { 2, std::nullopt }, false));
    EXPECT_FALSE (r.readInteger ("i", i, { std::nullopt, 0 }, false));
    EXPECT_EQ (i, 5);
    EXPECT_EQ (ds.size(), 6u);
}

TEST (TomlReader, MissingUnknownAndPaths)
{
    Table t;
    t.location = at (3, 1);
    put (t, "a", Value::makeString ("A"), 4);
    put (t, "b", Value::makeBoolean (true), 5);
    put (t, "c", Value::makeInteger (3), 6);
    put (t, "my key", Value::makeInteger (3), 7);

    std::vector<Diagnostic> ds;
    // The last argument is the path of this table and is put in front of each key in the findings.
    Reader r (t, ds, 1, "mic.a");
    std::string s = "default";
    EXPECT_FALSE (r.readString ("x", s, false));
    EXPECT_FALSE (r.readString ("y", s, true)); // optional: no finding
    EXPECT_EQ (s, "default");
    bool flag = false;
    EXPECT_TRUE (r.readBool ("b", flag, false));
    EXPECT_TRUE (flag);
    EXPECT_FALSE (r.readBool ("my key", flag, false)); // wrong type, but consumed
    r.finish();
    // A second finish adds nothing, which the count of four below confirms.
    r.finish();

    ASSERT_EQ (ds.size(), 4u);
    EXPECT_EQ (ds[0].kind, DiagnosticKind::Missing);
    EXPECT_EQ (ds[0].path, "mic.a.x");
    // An absent key has no position of its own, so the finding uses the location of the table.
    EXPECT_EQ (ds[0].location, at (3, 1));
    EXPECT_EQ (ds[1].kind, DiagnosticKind::WrongType);
    // A key that is not bare appears quoted in the path, as it would have to be written in TOML.
    EXPECT_EQ (ds[1].path, "mic.a.\"my key\"");
    EXPECT_EQ (ds[2].kind, DiagnosticKind::Unknown);
    // Unknown keys are reported at their key position and in table order, a before c.
    EXPECT_EQ (ds[2].path, "mic.a.a");
    EXPECT_EQ (ds[2].location, at (4, 1));
    EXPECT_EQ (ds[2].warning, 1);
    EXPECT_EQ (ds[3].kind, DiagnosticKind::Unknown);
    EXPECT_EQ (ds[3].path, "mic.a.c");
    EXPECT_EQ (ds[3].location, at (6, 1));
}

#include "toml/Parser.h"
#include "toml/Writer.h"

TEST (TomlReader, LocationsFromParsedText)
{
    const auto r = parse ("x = 1.501\ny = 2\n\n[mic.a]\nz = 1\n\"my key\" = true\n");
    ASSERT_TRUE (r.ok());
    const auto& root = r.document();
    std::vector<Diagnostic> ds;
    {
        Reader reader (root, ds, 1, "");
        double x = 0;
        EXPECT_FALSE (reader.readDecimal ("x", x, { -1.5, 1.5 }, false));
        std::int64_t w = 0;
        EXPECT_FALSE (reader.readInteger ("w", w, {}, false));
        // Taking mic marks it as consumed, so the outer finish does not call it unknown. Its
        // contents are left to a reader of their own.
        const auto* mic = reader.take ("mic", false);
        ASSERT_NE (mic, nullptr);
        ASSERT_EQ (mic->kind, Kind::Table);
        std::string prefix;
        // Joining the parts with appendKey quotes any part that needs it, so the prefix matches
        // the paths Reader produces.
        appendKey (prefix, "mic");
        prefix += ".";
        appendKey (prefix, "a");
        Reader a (mic->asTable().find ("a")->value.asTable(), ds, 1, prefix);
        std::string s;
        EXPECT_FALSE (a.readString ("missing", s, false));
        // The inner reader finishes first, which puts its unknown keys ahead of y in the list.
        a.finish();
        reader.finish();
    }
    ASSERT_EQ (ds.size(), 6u);
    auto expect = [&] (std::size_t i, DiagnosticKind kind, const char* path, std::uint32_t line, std::uint32_t column) {
        EXPECT_EQ (ds[i].kind, kind) << i;
        EXPECT_EQ (ds[i].path, path) << i;
        EXPECT_EQ (ds[i].location, (Location { line, column, 0 })) << i;
    };
    expect (0, DiagnosticKind::OutOfRange, "x", 1, 5);
    expect (1, DiagnosticKind::Missing, "w", 1, 1);
    expect (2, DiagnosticKind::Missing, "mic.a.missing", 4, 1);
    expect (3, DiagnosticKind::Unknown, "mic.a.z", 5, 1);
    expect (4, DiagnosticKind::Unknown, "mic.a.\"my key\"", 6, 1);
    expect (5, DiagnosticKind::Unknown, "y", 2, 1);
}
