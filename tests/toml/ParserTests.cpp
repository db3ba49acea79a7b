/*
 * Feeds literal TOML text to parse and compares either the error's code, line and column or the
 * resulting tables with expected values. Refused inputs go through expectError, which renders the
 * actual and the expected result with describe so that a mismatch reads as text. Accepted inputs
 * go through parsed, which hands back the document, and at, which lends a reference into it. The
 * later tests pin the limits on key length, path depth, string size, item count and document size
 * by going just up to them and just past them.
 */
#include "toml/Parser.h"
#include "toml/Writer.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

using namespace quorvane::toml;

namespace
{
// Plain int fields let the case table use bare literals; expectError converts the positions to the
// unsigned type that ParseError takes.
struct ErrorCase
{
    std::string text;
    int code, line, column;
};

// Flattens a result to one string, so a single comparison covers acceptance, code and position,
// and a failure shows for example "code 25 at 1:7" against "accepted".
std::string describe (const ParseResult& r)
{
    if (r.ok())
        return "accepted";
    return "code " + std::to_string (r.error().code) + " at " + std::to_string (r.error().line) + ":"
           + std::to_string (r.error().column);
}

void expectError (const ErrorCase& c)
{
    const auto r = parse (c.text);
    // The expected error is wrapped in a ParseResult so that both sides pass through describe and
    // cannot differ in formatting alone.
    const ParseResult expected (ParseError { c.code, static_cast<std::uint32_t> (c.line), static_cast<std::uint32_t> (c.column) });
    EXPECT_EQ (describe (r), describe (expected)) << ::testing::PrintToString (c.text);
}

Table parsed (const std::string& text)
{
    auto r = parse (text);
    EXPECT_TRUE (r.ok()) << ::testing::PrintToString (text) << " " << describe (r);
    // The document is moved out of the local result. After a refusal the caller gets an empty
    // table, so the test runs on and its lookups fail too.
    return r.ok() ? std::move (r).document() : Table {};
}

// The returned reference points into t, so the table must outlive it. Callers therefore keep the
// parsed document in a named variable and chain lookups from there.
const Value& at (const Table& t, std::string_view key)
{
    const auto* e = t.find (key);
    if (e == nullptr)
    {
        ADD_FAILURE() << "no key " << key;
        // A reference has to be returned even when the key is absent, so this static default Value
        // stands in for the entry and outlives the call.
        static const Value none;
        return none;
    }
    return e->value;
}
} // namespace

TEST (TomlParser, EmptyAndBlankDocuments)
{
    // None of these texts holds a key, whether they are empty, blank, comments only, or end
    // without a newline. The root table still gets location 1:1, and index root 0 means there is
    // no node.
    for (const char* text : { "", "\n", "  \t\n# comment\n\r\n   # another", "#" })
    {
        const auto t = parsed (text);
        EXPECT_TRUE (t.entries.empty());
        EXPECT_EQ (t.root, 0u);
        EXPECT_EQ (t.location, (Location { 1, 1, 0 }));
    }
}

TEST (TomlParser, ErrorCodesAndPositions)
{
    const ErrorCase cases[] = {
        // Lines and values
        { "a = 1 2", 25, 1, 7 },
        { "a =", 10, 1, 4 },
        { "a 1", 9, 1, 3 },
        { "[a] x", 25, 1, 5 },
        { "= 1", 6, 1, 1 },
        { "[a", 24, 1, 3 },
        { "[[a]", 24, 1, 5 },
        { "[[a] ]", 24, 1, 5 },
        // Definitions
        { "[a]\n[a]", 27, 2, 2 },
        { "a.b = 1\n[a]", 27, 2, 2 },
        { "t = {x = 1}\n[t]", 28, 2, 2 },
        { "t = [{x = 1}]\n[[t]]", 28, 2, 3 },
        { "a = 1\na.b = 2", 28, 2, 1 },
        { "a = 1\na = 2", 26, 2, 1 },
        { "[a]\nb = 1\n[a.b]", 28, 3, 4 },
        { "[a.b]\nc = 1\n[a]\nb.d = 1", 27, 4, 1 },
        { "[a]\n[[a]]", 28, 2, 3 },
        { "[[a]]\n[a]", 28, 2, 2 },
        { "t = {}\nt.x = 1", 28, 2, 1 },
        { "[a.b]\n[a]\nb = 1", 28, 3, 1 },
        { "t = { a = 1, a = 2 }", 26, 1, 14 },
        // Numbers
        { "x = 9223372036854775808", 17, 1, 5 },
        { "x = -9223372036854775809", 17, 1, 5 },
        { "x = 99999999999999999999999", 17, 1, 5 },
        { "x = 9007199254.740993", 19, 1, 5 },
        { "x = 0.1234567891", 18, 1, 16 },
        { "x = 1__0", 16, 1, 5 },
        { "x = 1_", 16, 1, 5 },
        { "x = 01", 16, 1, 5 },
        { "x = 1e3", 16, 1, 5 },
        { "x = 0x1F", 16, 1, 5 },
        { "x = 1979-05-27", 16, 1, 5 },
        { "x = 1.", 16, 1, 5 },
        { "x = 1._5", 16, 1, 5 },
        { "x = +inf", 16, 1, 5 },
        { "x = truex", 16, 1, 5 },
        { "x = -", 16, 1, 5 },
        { "x = _1", 11, 1, 5 },
        { "x = inf", 11, 1, 5 },
        { "x = .5", 11, 1, 5 },
        { "x = 'a'", 11, 1, 5 },
        { "'a' = 1", 6, 1, 1 },
        // Arrays
        { "x = [1, 2.5]", 22, 1, 9 },
        { "x = [{}, 1]", 22, 1, 10 },
        { "x = [1, {}]", 22, 1, 9 },
        { "x = [[1]]", 11, 1, 6 },
        { "x = [1 2]", 20, 1, 8 },
        { "x = [1,", 21, 1, 8 },
        { "x = [", 21, 1, 6 },
        { "x = [,]", 10, 1, 6 },
        // Inline tables
        { "t = { a = 1, }", 6, 1, 14 },
        { "t = { a = 1\n}", 30, 1, 12 },
        { "t = {\n}", 30, 1, 6 },
        { "t = { a\n= 1 }", 30, 1, 8 },
        { "t = { a = # c\n}", 30, 1, 11 },
        { "t = { a = 1 b = 2 }", 31, 1, 13 },
        { "t = { a 1 }", 9, 1, 9 },
        // Strings
        { "s = \"\\u00E9\" x", 25, 1, 14 },
        { "s = \"\\uD800\"", 15, 1, 6 },
        { "s = \"\\U00110000\"", 15, 1, 6 },
        { "s = \"\\u12G4\"", 15, 1, 10 },
        { "s = \"\\u12\"", 15, 1, 10 },
        { "s = \"\\x41\"", 14, 1, 7 },
        { "s = \"\\ \"", 14, 1, 7 },
        { "s = \"abc", 12, 1, 9 },
        { "s = \"ab\nc\"", 12, 1, 8 },
        { "s = \"ab\\", 12, 1, 9 },
        { "s = \"\"\"ab\"\"", 12, 1, 12 },
        { "s = \"\"\"a\\ b\n\"\"\"", 14, 1, 10 },
        { "s = \"\"\"a\\ ", 14, 1, 10 },
        { "s = \"\"\"a\"\"\"\"\"\"", 25, 1, 14 },
        // Bytes
        { "\xEF\xBB\xBF" "a = 1", 2, 1, 1 },
        { "a = 1\rb = 2", 5, 1, 6 },
        { "a = 1\r", 5, 1, 6 },
        { std::string ("a = \x01", 5), 4, 1, 5 },
        { "a = \"\x7F\"", 4, 1, 6 },
        { "a = 1\nb = 2\n# \xFF\n", 3, 3, 3 },
        { "a = 1 2\nb = 2\n# \xFF\n", 25, 1, 7 },
        { "a = ,", 10, 1, 5 },
        { "a = =", 11, 1, 5 },
        { "a = 12\xC3", 3, 1, 7 },
        { "a = \"\xED\xA0\x80\"", 3, 1, 6 },
        { "a = \"\xC0\xAF\"", 3, 1, 6 },
        // Bare keys and non-ASCII
        { "\xC3\xA9 = 1", 6, 1, 1 },
        { "a\xC3\xA9 = 1", 9, 1, 2 },
        // Columns count characters, not bytes.
        { "s = \"\xC3\xA9\" x", 25, 1, 9 },
    };
    for (const auto& c : cases)
        expectError (c);
}

TEST (TomlParser, ScalarsAsWritten)
{
    // Inputs f and g are the two ends of the 64-bit integer range. Inputs h and i carry the
    // largest mantissa accepted, 9007199254740992; one more is refused with code 19 in the error
    // table.
    const auto t = parsed ("a = 0.10\nb = -0.0\nc = -0\nd = +7\ne = 1_000\n"
                           "f = 9223372036854775807\ng = -9223372036854775808\n"
                           "h = 9007199254.740992\ni = -9007199254740.992\nj = true\nk = false\n"
                           "l = 0.123456789\nm = 3_1.4_1\n");
    // A decimal keeps its digits and its number of places instead of a rounded double, so 0.10
    // becomes mantissa 10 with 2 places and the trailing zero is not lost.
    const auto& a = at (t, "a").asDecimal();
    EXPECT_EQ (a.mantissa, 10);
    EXPECT_EQ (a.places, 2);
    const auto& b = at (t, "b").asDecimal();
    EXPECT_EQ (b.mantissa, 0);
    EXPECT_EQ (b.places, 1);
    // A mantissa of 0 cannot carry a sign, so -0.0 needs this separate flag.
    EXPECT_TRUE (b.negativeZero);
    // Without a decimal point -0 is an integer, and there the sign disappears.
    EXPECT_EQ (at (t, "c").kind, Kind::Integer);
    EXPECT_EQ (at (t, "c").asInteger(), 0);
    EXPECT_EQ (at (t, "d").asInteger(), 7);
    EXPECT_EQ (at (t, "e").asInteger(), 1000);
    EXPECT_EQ (at (t, "f").asInteger(), INT64_MAX);
    EXPECT_EQ (at (t, "g").asInteger(), INT64_MIN);
    EXPECT_EQ (at (t, "h").asDecimal().mantissa, 9007199254740992);
    EXPECT_EQ (at (t, "i").asDecimal().mantissa, -9007199254740992);
    EXPECT_EQ (at (t, "i").asDecimal().places, 3);
    EXPECT_TRUE (at (t, "j").asBoolean());
    EXPECT_FALSE (at (t, "k").asBoolean());
    EXPECT_EQ (at (t, "l").asDecimal().places, 9);
    // Underscores between digits are dropped on both sides of the point: 3_1.4_1 gives the digits
    // 3141 with 2 places.
    EXPECT_EQ (at (t, "m").asDecimal().mantissa, 3141);
    EXPECT_EQ (at (t, "m").asDecimal().places, 2);
    EXPECT_FALSE (at (t, "a").asDecimal().negativeZero);
}

TEST (TomlParser, StringsAndEscapes)
{
    // Cases d and e end in four and five quotes: the last three close the string and the one or
    // two before them are content. A sixth quote is an error, as the error table shows at column
    // 14.
    const auto t = parsed ("a = \"\\u00E9\\U0001F600\\b\\t\\n\\f\\r\\\"\\\\\"\n"
                           "b = \"\"\"\na\n\"\"\"\n"
                           "c = \"\"\"\r\na\r\n\"\"\"\r\n"
                           "d = \"\"\"x\"\"\"\"\n"
                           "e = \"\"\"x\"\"\"\"\"\n"
                           "f = \"\"\"one \\\n    two \\   \n\n  three\"\"\"\n"
                           "g = \"\"\"q\"q\"\"q\"\"\"\n"
                           "\"\" = \"empty key\"\n"
                           "\"a.b\" = 1\n");
    EXPECT_EQ (at (t, "a").asString(), "\xC3\xA9\xF0\x9F\x98\x80\b\t\n\f\r\"\\");
    // The newline directly after the opening quotes is dropped, while the one after the "a" is
    // kept.
    EXPECT_EQ (at (t, "b").asString(), "a\n");
    // Each CR LF pair is read as a single LF, so this result equals the one for b.
    EXPECT_EQ (at (t, "c").asString(), "a\n");
    EXPECT_EQ (at (t, "d").asString(), "x\"");
    EXPECT_EQ (at (t, "e").asString(), "x\"\"");
    // A backslash at the end of a line swallows the following whitespace and blank lines up to the
    // next text. Blanks between the backslash and the line end are allowed, as after "two".
    EXPECT_EQ (at (t, "f").asString(), "one two three");
    EXPECT_EQ (at (t, "g").asString(), "q\"q\"\"q");
    EXPECT_EQ (at (t, "").asString(), "empty key");
    // The quotes make "a.b" one key with a dot in it, not a path of two parts.
    EXPECT_EQ (at (t, "a.b").asInteger(), 1);
    // A string's location is its opening quote, here column 5.
    EXPECT_EQ (t.find ("a")->value.location, (Location { 1, 5, 0 }));
}

TEST (TomlParser, TablesAndArrays)
{
    const auto t = parsed ("top = 1\n"
                           "[[p]]\nx = 1\n[[p]]\nx = 2\n[p.q]\ny = 3\n"
                           "[a.b]\nc = 1\n[a]\nd = 2\n"
                           "[s]\nt.u = 1\nt.v = [ # c\n  1,\n  2, # c\n]\n"
                           "[i]\nt = { a.b = 1, c = [{ d = 1 }, {}] }\nempty = [ ]\ntrailing = [1, 2, ]\n");
    EXPECT_EQ (at (t, "top").asInteger(), 1);

    const auto& p = at (t, "p").asTableArray();
    ASSERT_EQ (p.size(), 2u);
    // A header such as [p.q] extends the latest element of p, so the first element has no q.
    EXPECT_EQ (p[0].find ("q"), nullptr);
    EXPECT_EQ (at (at (p[1], "q").asTable(), "y").asInteger(), 3);
    EXPECT_EQ (p[1].origin, TableOrigin::Header);
    EXPECT_EQ (p[1].location, (Location { 4, 1, 0 }));

    const auto& a = at (t, "a").asTable();
    EXPECT_EQ (a.origin, TableOrigin::Header);
    EXPECT_EQ (a.location, (Location { 10, 1, 0 }));
    EXPECT_EQ (at (at (a, "b").asTable(), "c").asInteger(), 1);
    // Entries keep the order in which they were created, so b comes before d although [a] itself
    // appears later.
    EXPECT_EQ (a.entries[0].key, "b");
    EXPECT_EQ (a.entries[1].key, "d");

    const auto& st = at (at (t, "s").asTable(), "t").asTable();
    EXPECT_EQ (st.origin, TableOrigin::Dotted);
    EXPECT_FALSE (st.inlineForm);
    ASSERT_EQ (at (st, "v").asArray().size(), 2u);
    EXPECT_EQ (at (st, "v").kind, Kind::Array);

    const auto& it = at (at (t, "i").asTable(), "t").asTable();
    EXPECT_TRUE (it.inlineForm);
    EXPECT_EQ (it.origin, TableOrigin::Inline);
    // Dotted keys build their intermediate tables inside an inline table too, and those are marked
    // Dotted rather than Inline.
    EXPECT_EQ (at (it, "a").asTable().origin, TableOrigin::Dotted);
    EXPECT_EQ (at (at (it, "a").asTable(), "b").asInteger(), 1);
    const auto& c = at (it, "c");
    // An array whose elements are inline tables gets the same kind as one built from [[...]]
    // headers.
    EXPECT_EQ (c.kind, Kind::TableArray);
    ASSERT_EQ (c.asTableArray().size(), 2u);
    EXPECT_EQ (c.asTableArray()[0].origin, TableOrigin::Inline);
    const auto& empty = at (at (t, "i").asTable(), "empty");
    // With no element to decide the kind, an empty array is a plain Array and not a TableArray.
    EXPECT_EQ (empty.kind, Kind::Array);
    EXPECT_TRUE (empty.asArray().empty());
    EXPECT_EQ (at (at (t, "i").asTable(), "trailing").asArray().size(), 2u);

    // Key locations: of the last part of a dotted key.
    EXPECT_EQ (at (t, "s").asTable().find ("t")->keyLocation, (Location { 13, 1, 0 }));
    EXPECT_EQ (st.find ("u")->keyLocation, (Location { 13, 3, 0 }));
}

TEST (TomlParser, SourceGoesIntoEveryLocation)
{
    // The second argument is copied into the locations of the root, of keys, of tables and of
    // nested values, which are checked one by one.
    const auto r = parse ("a = 1\n[t]\nb = [1]", 7);
    ASSERT_TRUE (r.ok());
    const auto& t = r.document();
    EXPECT_EQ (t.location.source, 7);
    EXPECT_EQ (t.find ("a")->keyLocation.source, 7);
    EXPECT_EQ (t.find ("t")->value.asTable().location.source, 7);
    EXPECT_EQ (t.find ("t")->value.asTable().find ("b")->value.location.source, 7);
}

TEST (TomlParser, KeyAndPathLimits)
{
    const std::string k256 (256, 'k');
    EXPECT_TRUE (parse (k256 + " = 1").ok());
    // The error points at the first character beyond the limit, the 257th.
    expectError ({ k256 + "k = 1", 7, 1, 257 });
    EXPECT_TRUE (parse ("\"" + k256 + "\" = 1").ok());
    // The opening quote shifts everything by one column, so the 257th character of the key is at
    // column 258.
    expectError ({ "\"" + k256 + "k\" = 1", 7, 1, 258 });
    // The limit counts bytes after unescaping. The 255 letters fill columns 2 to 256, and the
    // escape at column 257 adds two bytes, making 257.
    expectError ({ "\"" + std::string (255, 'k') + "\\u00E9\" = 1", 7, 1, 257 });

    // Builds p0.p1.p2 and so on with the given number of parts.
    auto path = [] (int parts) {
        std::string s = "p0";
        for (int i = 1; i < parts; ++i)
            s += ".p" + std::to_string (i);
        return s;
    };
    EXPECT_TRUE (parse (path (16) + " = 1").ok());
    // The 17th part starts two columns after the end of the first 16: one for the dot, one for its
    // own first character.
    expectError ({ path (17) + " = 1", 8, 1, static_cast<int> (path (16).size()) + 2 });
    // Spread over a header and the key below it.
    EXPECT_TRUE (parse ("[" + path (10) + "]\n" + path (6) + " = 1").ok());
    expectError ({ "[" + path (10) + "]\n" + path (7) + " = 1", 8, 2, static_cast<int> (path (6).size()) + 2 });
    // And through inline tables.
    EXPECT_TRUE (parse ("[" + path (14) + "]\na = { b = 1 }").ok());
    // The header gives 14 parts and a and b make 16, so c at column 13 is the 17th.
    expectError ({ "[" + path (14) + "]\na = { b = { c = 1 } }", 8, 2, 13 });
    EXPECT_TRUE (parse ("[" + path (14) + "]\na = { b = {} }").ok());
    // A header of 16 parts may exist; anything inside it is too deep.
    EXPECT_TRUE (parse ("[" + path (16) + "]").ok());
    expectError ({ "[" + path (16) + "]\nx = 1", 8, 2, 1 });
}

TEST (TomlParser, SizeLimits)
{
    // 1 MiB exactly is parsed; one byte more is refused before anything else.
    std::string document;
    int n = 0;
    // A line takes at most 60009 bytes here, so the margin of 60100 keeps the text below 1 MiB and
    // leaves room for the closing comment. Each string stays under its own limit of 65536.
    while (document.size() + 60100 < 1048576)
        document += "k" + std::to_string (n++) + " = \"" + std::string (60000, 'x') + "\"\n";
    document += "# " + std::string (1048576 - document.size() - 2, 'c');
    ASSERT_EQ (document.size(), 1048576u);
    EXPECT_TRUE (parse (document).ok());
    document += "\n";
    // The added newline sits at byte offset 1048576. Subtracting the offset of the previous
    // newline gives its column on line n + 1, the comment line.
    expectError ({ document, 0, n + 1, 1048576 - static_cast<int> (document.rfind ('\n', 1048575)) });

    // Strings: 65536 bytes after unescaping.
    EXPECT_TRUE (parse ("s = \"" + std::string (65536, 'x') + "\"").ok());
    // The text before the string's content takes 5 columns, so the 65536 letters end at column
    // 65541 and the y is one too many.
    expectError ({ "s = \"" + std::string (65536, 'x') + "y\"", 13, 1, 65542 });
    // After 65535 bytes a two-byte character no longer fits, and the error is placed at its start.
    expectError ({ "s = \"" + std::string (65535, 'x') + "\xC3\xA9\"", 13, 1, 65541 });
    expectError ({ "s = \"\"\"" + std::string (65536, 'x') + "\\n\"\"\"", 13, 1, 65544 });

    // 65536 stored items; the 65537th fails where it is stored.
    std::string many;
    for (int i = 0; i < 65536; ++i)
        many += "k" + std::to_string (i) + "=1\n";
    EXPECT_TRUE (parse (many).ok());
    expectError ({ many + "z=1", 29, 65537, 1 });
    expectError ({ "[t]\n" + many, 29, 65536 + 1, 1 });

    // Array elements: 65536.
    std::string array = "a = [";
    for (int i = 0; i < 65536; ++i)
        array += "1,";
    EXPECT_TRUE (parse (array + "]").ok());
    // Five columns precede the first element and each "1," takes two, so element 65537 starts at
    // column 5 + 2 * 65536 + 1.
    expectError ({ array + "1]", 23, 1, 5 + 1 + 2 * 65536 });
}

TEST (TomlParser, DocumentsTheWriterCannotWriteAreRefused)
{
    // Arrays grow on writing: "1," becomes "1, ". Seven full arrays and most of an
    // eighth fit the input limit, but their written form does not fit the output limit.
    auto arrays = [] (int full, int partial) {
        std::string text;
        for (int i = 0; i < full + 1; ++i)
        {
            text += "a" + std::to_string (i) + "=[";
            const int n = i < full ? 65536 : partial;
            for (int j = 0; j < n; ++j)
                text += "1,";
            text += "]\n";
        }
        return text;
    };
    // About 322,000 elements at three written bytes each come to roughly 966,000 bytes, which
    // stays under the output limit.
    const auto fits = arrays (4, 60000);
    ASSERT_TRUE (parse (fits).ok());
    EXPECT_LE (toText (parse (fits).document()).size(), 1048576u);

    const auto grows = arrays (7, 65000);
    ASSERT_LE (grows.size(), 1048576u);
    // About 524,000 elements need some 1.57 million bytes when written. The error is placed at the
    // end of the input, on the empty line after the eighth array.
    expectError ({ grows, 1, 9, 1 });
}
