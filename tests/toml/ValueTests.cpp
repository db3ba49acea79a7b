/*
 * Checks the data types under the parser and writer: the Table container, Value copying, Decimal
 * conversion and the UTF-8 helpers. A Table keeps its entries in insertion order and, beside them,
 * a balanced search tree over the keys whose links are entry numbers counted from 1, with 0 for no
 * node. The helper checkIndex walks that tree after inserts and verifies order, balance and stored
 * heights, so a bad rotation shows up even when lookups still succeed. The remaining tests run
 * small case tables placed around the limits.
 */
#include "toml/Value.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

using namespace quorvane::toml;

namespace
{
// Height of the key index below node, and a check of its ordering and balance.
int checkSubtree (const Table& t, std::uint64_t node, const std::string* low, const std::string* high)
{
    if (node == 0)
        return 0;
    // Node numbers start at 1, so node n describes entries[n - 1] and index[n - 1].
    const auto& key = t.entries[node - 1].key;
    // The bounds are the nearest ancestors on either side, passed down as pointers with null for
    // unbounded. Comparing with the parent alone would miss a key that sits in the wrong half of a
    // higher ancestor.
    if (low != nullptr)
    {
        EXPECT_LT (compareKeys (*low, key), 0);
    }
    if (high != nullptr)
    {
        EXPECT_GT (compareKeys (*high, key), 0);
    }
    const auto& n = t.index[node - 1];
    const int l = checkSubtree (t, n.left, low, &key);
    const int r = checkSubtree (t, n.right, &key, high);
    // Sibling subtrees may differ in height by at most one, which keeps lookups logarithmic.
    EXPECT_LE (std::abs (l - r), 1);
    EXPECT_EQ (n.height, 1 + std::max (l, r));
    // The height is returned as computed, not as stored, so one wrong stored value does not cause
    // failures further up.
    return 1 + std::max (l, r);
}

int checkIndex (const Table& t)
{
    // Each entry needs exactly one node. A mismatch here would make the walk below read past one
    // of the two vectors.
    EXPECT_EQ (t.entries.size(), t.index.size());
    return checkSubtree (t, t.root, nullptr, nullptr);
}
} // namespace

TEST (TomlTable, EmptyTableFindsNothing)
{
    Table t;
    EXPECT_EQ (t.root, 0u);
    EXPECT_TRUE (t.entries.empty());
    EXPECT_TRUE (t.index.empty());
    EXPECT_EQ (t.find ("a"), nullptr);
    EXPECT_EQ (t.find (""), nullptr);
}

TEST (TomlTable, KeepsInsertionOrderAndFindsEveryKey)
{
    Table t;
    EXPECT_TRUE (t.insert ("b", Value::makeInteger (2), {}));
    EXPECT_TRUE (t.insert ("a", Value::makeInteger (1), {}));
    EXPECT_TRUE (t.insert ("c", Value::makeInteger (3), {}));
    ASSERT_EQ (t.entries.size(), 3u);
    EXPECT_EQ (t.entries[0].key, "b");
    EXPECT_EQ (t.entries[1].key, "a");
    EXPECT_EQ (t.entries[2].key, "c");
    for (const auto* key : { "a", "b", "c" })
    {
        const auto* e = t.find (key);
        ASSERT_NE (e, nullptr) << key;
        EXPECT_EQ (e->key, key);
    }
    // This is a zero-based position in entries, where a was inserted second. The tree's own number
    // for the same entry is 2.
    EXPECT_EQ (t.findPosition ("a"), 1);
    checkIndex (t);
}

TEST (TomlTable, DuplicateInsertChangesNothing)
{
    // The second insert must return false before touching either vector, otherwise the entries and
    // the index would drift apart. The first value and its location stay.
    Table t;
    EXPECT_TRUE (t.insert ("k", Value::makeString ("first"), { 1, 1, 0 }));
    EXPECT_FALSE (t.insert ("k", Value::makeString ("second"), { 2, 1, 0 }));
    ASSERT_EQ (t.entries.size(), 1u);
    EXPECT_EQ (t.index.size(), 1u);
    EXPECT_EQ (t.find ("k")->value.asString(), "first");
    EXPECT_EQ (t.find ("k")->keyLocation.line, 1u);
}

TEST (TomlTable, AscendingInsertsStayBalanced)
{
    Table t;
    for (int i = 0; i < 1000; ++i)
    {
        char key[8];
        // Zero padding makes byte order equal to numeric order. Each new key is then the largest
        // so far, which would degrade an unbalanced tree to a list.
        std::snprintf (key, sizeof (key), "%04d", i);
        ASSERT_TRUE (t.insert (key, Value::makeInteger (i), {}));
    }
    // A perfectly balanced tree of 1000 nodes has height 10; the rotations achieve it.
    EXPECT_EQ (checkIndex (t), 10);
    for (int i = 0; i < 1000; ++i)
    {
        char key[8];
        std::snprintf (key, sizeof (key), "%04d", i);
        const auto* e = t.find (key);
        ASSERT_NE (e, nullptr);
        EXPECT_EQ (e->value.asInteger(), i);
    }
    EXPECT_EQ (t.find ("1000"), nullptr);
}

TEST (TomlTable, PseudoRandomInsertsKeepTheInvariants)
{
    Table t;
    std::uint32_t state = 12345;
    for (int i = 0; i < 3000; ++i)
    {
        // Unsigned arithmetic wraps modulo 2^32, and the fixed seed repeats the same key sequence
        // on every run.
        state = state * 1664525u + 1013904223u;
        // Keys may repeat because only 5000 values are possible. The result is ignored, and the
        // height bound below uses the number of entries actually stored.
        t.insert (std::to_string (state % 5000), Value::makeInteger (i), {});
    }
    const int height = checkIndex (t);
    // A height-balanced tree of n nodes is at most about 1.44 * log2(n + 2) high. For 2000 entries
    // the bound used here gives 15.
    EXPECT_LE (height, static_cast<int> (1.45 * std::log2 (static_cast<double> (t.entries.size()) + 2)));
}

TEST (TomlTable, KeyOrderIsUnsignedByteOrder)
{
    struct Case { std::string a, b; int order; };
    // A key that is a prefix of another comes first, and upper case comes before lower case.
    // Treating bytes as signed would put the accented letter before z.
    const Case cases[] = {
        { "", "a", -1 },
        { "a", "a0", -1 },
        { "B", "a", -1 },
        { "z", "\xC3\xA9", -1 }, // bytes above 0x7F order after ASCII
        { "ab", "ab", 0 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (compareKeys (c.a, c.b), c.order) << c.a << " vs " << c.b;
        // Swapping the arguments must flip the sign, and the results are exactly -1, 0 or 1.
        EXPECT_EQ (compareKeys (c.b, c.a), -c.order) << c.b << " vs " << c.a;
    }

    Table t;
    for (const auto* key : { "a", "", "B", "a0", "\xC3\xA9" })
        ASSERT_TRUE (t.insert (key, Value::makeBoolean (true), {}));
    EXPECT_NE (t.find (""), nullptr);
    EXPECT_NE (t.find ("\xC3\xA9"), nullptr);
    EXPECT_EQ (t.find ("b"), nullptr);
    checkIndex (t);
}

TEST (TomlValue, CopiesAreDeepAndKindsMatchTheirNumbers)
{
    // The kinds are numbered from 0 to 6, so reordering the enumeration breaks these two checks.
    EXPECT_EQ (static_cast<int> (Kind::String), 0);
    EXPECT_EQ (static_cast<int> (Kind::TableArray), 6);
    EXPECT_EQ (Value::makeTableArray ({}).kind, Kind::TableArray);
    EXPECT_EQ (Value::makeArray ({}).kind, Kind::Array);
    EXPECT_EQ (Value::makeDecimal ({ 5, 1, false }).kind, Kind::Decimal);

    Table inner;
    inner.insert ("x", Value::makeString ("original"), {});
    auto original = Value::makeTable (inner);
    auto copy = original;
    // The change goes through the copy only. If both values shared one table, the original would
    // read "changed" below.
    copy.asTable().entries[0].value = Value::makeString ("changed");
    EXPECT_EQ (original.asTable().find ("x")->value.asString(), "original");

    auto moved = std::move (original);
    EXPECT_EQ (moved.asTable().find ("x")->value.asString(), "original");
    // The moved-from value must still be readable as a table, here through the const accessor.
    EXPECT_TRUE (std::as_const (original).asTable().entries.empty()); // moving leaves the source empty

    copy = moved;
    // An assignment that released the old table before copying would lose the contents here.
    copy = copy; // self-assignment keeps the table
    EXPECT_EQ (copy.asTable().find ("x")->value.asString(), "original");
}

TEST (TomlDecimal, ValidityAndConversion)
{
    EXPECT_DOUBLE_EQ ((Decimal { -5, 2, false }).toDouble(), -0.05);
    const double negativeZero = Decimal { 0, 1, true }.toDouble();
    // Negative zero compares equal to 0.0, so only the sign bit check that follows can tell them
    // apart.
    EXPECT_EQ (negativeZero, 0.0);
    EXPECT_TRUE (std::signbit (negativeZero));
    // One correctly rounded division gives what reading the decimal text gives.
    EXPECT_EQ ((Decimal { 1, 1, false }).toDouble(), 0.1);
    // Both 9007199254740992, which is 2^53, and 10^6 are exact as doubles, so the division is the
    // only step that rounds and exact equality can be demanded.
    EXPECT_EQ ((Decimal { 9007199254740992, 6, false }).toDouble(), 9007199254.740992);

    struct Case { Decimal d; bool valid; };
    // A valid decimal has 1 to 9 places and a mantissa of at most 2^53 in either direction. The
    // negative zero flag is allowed only with mantissa 0.
    const Case cases[] = {
        { { 5, 1, false }, true },
        { { 5, 0, false }, false },
        { { 5, 9, false }, true },
        { { 5, 10, false }, false },
        { { 9007199254740992, 3, false }, true },
        { { -9007199254740992, 3, false }, true },
        { { 9007199254740993, 3, false }, false },
        { { 0, 2, true }, true },
        { { 1, 2, true }, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.d.isValid(), c.valid) << c.d.mantissa << " / 10^" << int (c.d.places);
}

TEST (TomlUtf8, AppendsOneToFourBytes)
{
    struct Case { std::uint32_t cp; std::string bytes; };
    // The cases cover both sides of the points where the length grows: 0x7F and 0x80, 0xFFFF and
    // 0x10000. For 0xE9 the upper bits go into C3 and the lower six, 101001, into A9.
    const Case cases[] = {
        { 0x41, "\x41" },
        { 0xE9, "\xC3\xA9" },
        { 0x20AC, "\xE2\x82\xAC" },
        { 0x1F600, "\xF0\x9F\x98\x80" },
        { 0x7F, "\x7F" },
        { 0x80, "\xC2\x80" },
        { 0x7FF, "\xDF\xBF" },
        { 0xFFFF, "\xEF\xBF\xBF" },
        { 0x10000, "\xF0\x90\x80\x80" },
        { 0x10FFFF, "\xF4\x8F\xBF\xBF" },
    };
    for (const auto& c : cases)
    {
        // The leading "p" shows that the function appends and does not replace the text.
        std::string text = "p";
        quorvane::appendUtf8 (text, c.cp);
        EXPECT_EQ (text, "p" + c.bytes) << std::hex << c.cp;
        EXPECT_TRUE (isWellFormedUtf8 (text));
    }
}

TEST (TomlUtf8, WellFormedRule)
{
    struct Case { std::string text; bool ok; };
    // The overlong E0 9F BF would decode to 0x7FF, which fits in two bytes. ED A0 80 would be
    // 0xD800, and F4 90 80 80 would be 0x110000. A zero byte is well-formed, so the check has to
    // go by length and not stop at the terminator.
    const Case cases[] = {
        { "plain", true },
        { "\xC3\xA9", true },
        { "\xC3", false },              // truncated
        { "\xC0\x80", false },          // overlong lead
        { "\xC1\xBF", false },
        { "\xE0\x9F\xBF", false },      // overlong three-byte
        { "\xED\xA0\x80", false },      // surrogate
        { "\xF4\x90\x80\x80", false },  // above 0x10FFFF
        { "\xF5\x80\x80\x80", false },
        { "\x80", false },              // lone continuation
        { "\xE2\x82", false },
        { "\xE2\x28\xAC", false },      // bad continuation
        { std::string ("a\0b", 3), true },
    };
    for (const auto& c : cases)
        EXPECT_EQ (isWellFormedUtf8 (c.text), c.ok) << ::testing::PrintToString (c.text);
}
