/*
 * Builds tables by hand, writes them as TOML text and compares the exact output. Nearly every
 * table goes through writeAndCheck or writes, which run writeTable and checkTable side by side,
 * because the size check must reach the same verdict as the writer without producing text. Single
 * values take the same double route through scalar. The later tests probe the limits on items,
 * nesting, keys, strings and total size, where a table is refused as a whole.
 */
#include "toml/Writer.h"

#include <gtest/gtest.h>

#include <string>

using namespace quorvane::toml;

namespace
{
Value str (std::string s) { return Value::makeString (std::move (s)); }
Value num (std::int64_t n) { return Value::makeInteger (n); }
Value dec (std::int64_t m, int places, bool negativeZero = false)
{
    return Value::makeDecimal (Decimal { m, static_cast<std::uint8_t> (places), negativeZero });
}

// Insertion order follows the list, which matters for the expected text. The result of insert is
// ignored, so a repeated key would silently keep its first value.
Table tableOf (std::initializer_list<std::pair<const char*, Value>> items)
{
    Table t;
    for (const auto& [k, v] : items)
        t.insert (k, v, {});
    return t;
}

// Takes the table by value, so the caller's copy keeps its own flag and can be used in section
// form as well.
Table inlineTable (Table t)
{
    t.inlineForm = true;
    return t;
}

// The check must agree with the writer on every table: the same verdict, and on
// success the exact byte count.
std::string writeAndCheck (const Table& t)
{
    Writer w;
    // The empty path and depth 0 stand for the root table, and the check below starts from the
    // same depth.
    writeTable (w, t, {}, 0);
    SizeCheck c;
    checkTable (c, t, 0, 0);
    EXPECT_EQ (w.failed, c.failed);
    EXPECT_EQ (w.count, c.count);
    if (! w.failed)
    {
        // Sizes are compared only on success, since a failed run gives no complete text to
        // measure.
        EXPECT_EQ (w.text.size(), c.size);
    }
    return w.failed ? std::string() : w.text;
}

// For tests that care about the verdict alone. Unlike writeAndCheck it compares neither counts nor
// sizes.
bool writes (const Table& t)
{
    Writer w;
    writeTable (w, t, {}, 0);
    SizeCheck c;
    checkTable (c, t, 0, 0);
    EXPECT_EQ (w.failed, c.failed);
    return ! w.failed;
}

std::string scalar (const Value& v, bool multiLine)
{
    Writer w;
    // The multiLine flag only permits the triple-quoted form; arrays and inline tables need it
    // off.
    writeScalar (w, v, multiLine);
    SizeCheck c;
    checkScalar (c, v, multiLine);
    EXPECT_EQ (w.failed, c.failed);
    if (w.failed)
        return "<failed>";
    EXPECT_EQ (w.text.size(), c.size);
    return w.text;
}
} // namespace

TEST (TomlWriter, PlainKeysOneLineEach)
{
    const auto t = tableOf ({ { "name", str ("x") }, { "vantor", num (1) } });
    EXPECT_EQ (writeAndCheck (t), "name = \"x\"\nvantor = 1\n");
    EXPECT_EQ (toText (t), "name = \"x\"\nvantor = 1\n");
    // An empty table also gives empty text, the same result as a failure, so toText alone cannot
    // tell the two apart.
    EXPECT_EQ (toText (Table {}), "");
}

TEST (TomlWriter, QuotesKeysThatAreNotBare)
{
    struct Case { std::string key, written; };
    // Letters, digits, underscore and hyphen may stand bare. Anything else, the empty key
    // included, is quoted and escaped.
    const Case cases[] = {
        { "plain_Key-9", "plain_Key-9" },
        { "a.b", "\"a.b\"" },
        { "my key", "\"my key\"" },
        { "", "\"\"" },
        { "\xC3\xA9t\xC3\xA9", "\"\xC3\xA9t\xC3\xA9\"" },
        { "q\"\\", "\"q\\\"\\\\\"" },
    };
    for (const auto& c : cases)
    {
        std::string text;
        appendKey (text, c.key);
        EXPECT_EQ (text, c.written);
        Table t;
        t.insert (c.key, num (1), {});
        EXPECT_EQ (writeAndCheck (t), c.written + " = 1\n");
    }
}

TEST (TomlWriter, EscapesBytes)
{
    struct Case { unsigned char byte; std::string written; };
    // A tab is written as it is, other control bytes are escaped. Bytes such as 0xC3 pass through
    // unchanged because they are parts of UTF-8 sequences.
    const Case cases[] = {
        { 0x08, "\\b" }, { 0x09, "\t" }, { 0x0A, "\\n" }, { 0x0C, "\\f" }, { 0x0D, "\\r" },
        { '"', "\\\"" }, { '\\', "\\\\" }, { 0x00, "\\u0000" }, { 0x1F, "\\u001F" },
        { 0x7F, "\\u007F" }, { 0x01, "\\u0001" }, { 'a', "a" }, { 0xC3, "\xC3" },
    };
    for (const auto& c : cases)
    {
        std::string text;
        appendEscaped (text, c.byte);
        EXPECT_EQ (text, c.written) << int (c.byte);
    }
}

TEST (TomlWriter, MultiLineStringsOnlyAtTableLevel)
{
    const std::string s = "\t\n\x01";
    // The writer adds a newline after the opening quotes. The parser drops exactly that one, so
    // the string reads back unchanged, even when it starts with a newline itself.
    EXPECT_EQ (scalar (str (s), true), "\"\"\"\n\t\n\\u0001\"\"\"");
    EXPECT_EQ (scalar (str (s), false), "\"\t\\n\\u0001\"");

    // The same string is placed in three positions: directly under a table, in an array and in an
    // inline table. Only the first may spread over lines.
    auto t = tableOf ({ { "s", str (s) },
                        { "a", Value::makeArray ({ str (s) }) },
                        { "t", Value::makeTable (inlineTable (tableOf ({ { "s", str (s) } }))) } });
    EXPECT_EQ (writeAndCheck (t),
               "s = \"\"\"\n\t\n\\u0001\"\"\"\n"
               "a = [\"\t\\n\\u0001\"]\n"
               "t = { s = \"\t\\n\\u0001\" }\n");

    // Quotes: the last one and any followed by another quote are escaped, so no run of
    // three can close the string early.
    EXPECT_EQ (scalar (str ("a\nb\""), true), "\"\"\"\na\nb\\\"\"\"\"");
    // The first quote is followed by another and is escaped; the second is followed by x and stays
    // plain.
    EXPECT_EQ (scalar (str ("\n\"\"x"), true), "\"\"\"\n\n\\\"\"x\"\"\"");
    // A raw CR LF would be read back as a plain LF, so the carriage return is escaped even in the
    // multi-line form.
    EXPECT_EQ (scalar (str ("\n\r"), true), "\"\"\"\n\n\\r\"\"\"");
}

TEST (TomlWriter, NumbersAsStored)
{
    struct Case { Value v; std::string written; };
    // Decimals are padded with zeros up to their number of places: -5 with 2 places becomes -0.05,
    // and 350 with 3 places keeps its last zero. Invalid decimals fail, and so do arrays and
    // tables, which are not scalars.
    const Case cases[] = {
        { num (0), "0" },
        { num (-42), "-42" },
        { num (INT64_MIN), "-9223372036854775808" },
        { num (INT64_MAX), "9223372036854775807" },
        { dec (350, 3), "0.350" },
        { dec (-5, 2), "-0.05" },
        { dec (0, 1, true), "-0.0" },
        { dec (0, 3), "0.000" },
        { dec (-1, 9), "-0.000000001" },
        { dec (12345, 3), "12.345" },
        { dec (9007199254740992, 6), "9007199254.740992" },
        { dec (-9007199254740992, 1), "-900719925474099.2" },
        { Value::makeBoolean (true), "true" },
        { Value::makeBoolean (false), "false" },
        { dec (1, 10), "<failed>" },
        { dec (1, 0), "<failed>" },
        { dec (9007199254740993, 2), "<failed>" },
        { dec (1, 1, true), "<failed>" },
        { Value::makeArray ({}), "<failed>" },
        { Value::makeTable ({}), "<failed>" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (scalar (c.v, true), c.written);

    // One bad value discards the whole document, including the valid key before it.
    EXPECT_EQ (toText (tableOf ({ { "a", num (1) }, { "x", dec (1, 10) } })), "");
}

TEST (TomlWriter, ArraysAndInlineTables)
{
    EXPECT_EQ (writeAndCheck (tableOf ({ { "a", Value::makeArray ({}) }, { "t", Value::makeTable (inlineTable ({})) } })),
               "a = []\nt = {}\n");
    EXPECT_EQ (writeAndCheck (tableOf ({ { "a", Value::makeArray ({ num (1), num (2) }) } })), "a = [1, 2]\n");
    // Array elements must share one kind, so an integer and a decimal cannot be mixed.
    EXPECT_FALSE (writes (tableOf ({ { "a", Value::makeArray ({ num (1), dec (25, 1) }) } })));
    EXPECT_FALSE (writes (tableOf ({ { "a", Value::makeArray ({ Value::makeArray ({}) }) } })));
    // Tables belong in a TableArray; a plain Array refuses them, just as it refuses nested arrays.
    EXPECT_FALSE (writes (tableOf ({ { "a", Value::makeArray ({ Value::makeTable ({}) }) } })));

    const auto x1 = inlineTable (tableOf ({ { "x", num (1) } }));
    // When all elements are inline, the array is written under its key with one element per line
    // and a trailing comma.
    EXPECT_EQ (writeAndCheck (tableOf ({ { "p", Value::makeTableArray ({ x1, x1 }) } })),
               "p = [\n    { x = 1 },\n    { x = 1 },\n]\n");

    // Inside an inline table everything is inline, whatever the nested flags say.
    const auto nested = tableOf ({ { "q", Value::makeTable (tableOf ({ { "y", num (2) } })) },
                                   { "r", Value::makeTableArray ({ x1, tableOf ({ { "z", num (3) } }) }) } });
    EXPECT_EQ (writeAndCheck (tableOf ({ { "t", Value::makeTable (inlineTable (nested)) } })),
               "t = { q = { y = 2 }, r = [{ x = 1 }, { z = 3 }] }\n");
}

TEST (TomlWriter, SectionsFollowPlainKeys)
{
    const auto a = tableOf ({ { "x", num (1) } });
    const auto b = tableOf ({ { "y", num (2) } });
    const auto mic = tableOf ({ { "a", Value::makeTable (a) }, { "b", Value::makeTable (b) } });
    // mic is inserted before name on purpose for the check below: a plain key written after a
    // header would be read back as part of that section.
    const auto t = tableOf ({ { "mic", Value::makeTable (mic) }, { "name", str ("n") } });
    // The header [mic] appears although that table holds only sub-tables. A blank line separates a
    // header from earlier output, but none is put at the very start.
    EXPECT_EQ (writeAndCheck (t), "name = \"n\"\n\n[mic]\n\n[mic.a]\nx = 1\n\n[mic.b]\ny = 2\n");

    // Arrays of tables come after sub-tables; inline-form elements are written as
    // sections when any element is not inline.
    const auto arr = tableOf ({ { "p", Value::makeTableArray ({ a, inlineTable (b) }) },
                                { "s", Value::makeTable (tableOf ({ { "my key", Value::makeTable (a) } })) } });
    EXPECT_EQ (writeAndCheck (arr), "[s]\n\n[s.\"my key\"]\nx = 1\n\n[[p]]\nx = 1\n\n[[p]]\ny = 2\n");

    // An empty array of tables has no [[p]] header to appear under, and "p = []" would be read
    // back as a plain Array, so it is refused.
    EXPECT_FALSE (writes (tableOf ({ { "p", Value::makeTableArray ({}) } })));
}

TEST (TomlWriter, ItemLimit)
{
    Table t;
    // Each line takes at most 15 bytes, so the text stays below 983,040 bytes and the item count
    // alone decides the outcome.
    for (int i = 0; i < 65536; ++i)
        t.insert ("k" + std::to_string (i), num (i), {});
    EXPECT_TRUE (writes (t));
    t.insert ("one-more", num (0), {});
    EXPECT_FALSE (writes (t));
    EXPECT_EQ (toText (t), "");
}

TEST (TomlWriter, DepthLimit)
{
    // Build tables nested `levels` deep below the root; the innermost holds `leaf`.
    auto nest = [] (int levels, bool leaf, bool inlineForm) {
        // Works from the inside out: each round wraps the current table under the key t. The flag
        // is set just before wrapping, so the outermost table, which acts as the root, never
        // carries it.
        Table inner;
        if (leaf)
            inner.insert ("x", num (1), {});
        for (int i = 0; i < levels; ++i)
        {
            inner.inlineForm = inlineForm;
            Table outer;
            outer.insert ("t", Value::makeTable (std::move (inner)), {});
            inner = std::move (outer);
        }
        return inner;
    };
    EXPECT_TRUE (writes (nest (16, false, false)));
    // Sixteen t parts plus the leaf x make a path of 17, one too deep. An empty table at depth 16
    // is still fine, which matches the parser's rule.
    EXPECT_FALSE (writes (nest (16, true, false)));
    EXPECT_TRUE (writes (nest (15, true, false)));
    EXPECT_TRUE (writes (nest (16, false, true)));
    EXPECT_FALSE (writes (nest (16, true, true)));
    EXPECT_TRUE (writes (nest (15, true, true)));
    EXPECT_FALSE (writes (nest (17, false, false)));
}

TEST (TomlWriter, SizeAndTextLimits)
{
    // Keys: 256 bytes, well-formed UTF-8.
    EXPECT_TRUE (writes (tableOf ({ { std::string (256, 'k').c_str(), num (1) } })));
    // The temporary string lives until the end of the full expression, so the pointer from c_str
    // stays valid while tableOf inserts the key.
    EXPECT_FALSE (writes (tableOf ({ { std::string (257, 'k').c_str(), num (1) } })));
    Table badKey;
    badKey.insert ("\xFF", num (1), {});
    EXPECT_FALSE (writes (badKey));

    // Strings: 65536 bytes, well-formed UTF-8.
    EXPECT_TRUE (writes (tableOf ({ { "s", str (std::string (65536, 'a')) } })));
    EXPECT_FALSE (writes (tableOf ({ { "s", str (std::string (65537, 'a')) } })));
    // A lone lead byte is not well-formed UTF-8, so the string is refused however short it is.
    EXPECT_FALSE (writes (tableOf ({ { "s", str ("\xC3") } })));

    // Output of exactly 1 MiB writes; one byte more fails. Each line "kNN = "<s>"\n".
    auto document = [] (std::size_t total) {
        Table t;
        std::size_t size = 0;
        for (int i = 0; size < total; ++i)
        {
            const std::string key = "k" + std::to_string (i);
            const std::size_t overhead = key.size() + 6; // ' = ', two quotes, LF
            // The last line is shortened to land exactly on the total. For 1 MiB, 17 full lines
            // take 1020143 bytes and leave 28433, of which 9 are overhead and 28424 are text. The
            // remainder must be at least as large as the overhead, because the subtraction is
            // unsigned.
            std::size_t body = std::min<std::size_t> (60000, total - size - overhead);
            t.insert (key, str (std::string (body, 'x')), {});
            size += overhead + body;
        }
        return t;
    };
    const auto exact = document (1048576);
    // Here writeAndCheck also confirms that the size check counts to the very byte at the limit.
    EXPECT_EQ (writeAndCheck (exact).size(), 1048576u);
    EXPECT_FALSE (writes (document (1048577)));
}
