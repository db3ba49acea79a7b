// Runs the parser over the public toml-test vectors: every invalid document must be
// rejected with a code and a position; every valid document inside the accepted subset
// must parse to the expected values; every valid document outside the subset must be
// rejected, never mis-read.

#include "toml/Parser.h"
#include "toml/Writer.h"

#include "TomlCompare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace quorvane::toml;

namespace
{
// Valid vectors that use TOML beyond the accepted subset, each with the reason.
const std::map<std::string, std::string> outsideSubset = {
    { "array/array.toml", "literal strings, dates and nested arrays" },
    { "array/empty.toml", "nested arrays" },
    { "array/hetergeneous.toml", "nested arrays" },
    { "array/mixed-int-array.toml", "arrays of mixed kinds" },
    { "array/mixed-int-float.toml", "arrays of mixed kinds" },
    { "array/mixed-int-string.toml", "arrays of mixed kinds" },
    { "array/mixed-string-table.toml", "arrays of mixed kinds" },
    { "array/nested-double.toml", "nested arrays" },
    { "array/nested.toml", "nested arrays" },
    { "array/strings.toml", "literal strings" },
    { "comment/everywhere.toml", "dates and times" },
    { "comment/tricky.toml", "literal strings and exponents" },
    { "datetime/datetime.toml", "dates and times" },
    { "datetime/local-date.toml", "dates and times" },
    { "datetime/local-time.toml", "dates and times" },
    { "datetime/local.toml", "dates and times" },
    { "datetime/milliseconds.toml", "dates and times" },
    { "datetime/timezone.toml", "dates and times" },
    { "example.toml", "dates and times" },
    { "float/exponent.toml", "exponents" },
    { "float/inf-and-nan.toml", "special floats" },
    { "float/long.toml", "more than 9 fraction digits" },
    { "float/underscore.toml", "exponents" },
    { "float/zero.toml", "exponents" },
    { "inline-table/key-dotted.toml", "literal strings in keys" },
    { "inline-table/nest.toml", "nested arrays" },
    { "integer/literals.toml", "hexadecimal, octal and binary integers" },
    { "integer/zero.toml", "hexadecimal, octal and binary integers" },
    { "key/dotted.toml", "literal strings in keys" },
    { "spec-example-1-compact.toml", "dates and times" },
    { "spec-example-1.toml", "dates and times" },
    { "string/escape-esc.toml", "the \\e escape" },
    { "string/escape-tricky.toml", "literal strings" },
    { "string/multiline-quotes.toml", "multi-line literal strings" },
    { "string/nl.toml", "literal strings" },
    { "string/raw-multiline.toml", "multi-line literal strings" },
    { "string/raw.toml", "literal strings" },
    { "table/names.toml", "literal strings in keys" },
    { "table/with-literal-string.toml", "literal strings in keys" },
    { "table/with-single-quotes.toml", "literal strings in keys" },
};

// Tries the folder from TOML_TEST_VECTORS first, then the installed one, and takes the first that
// holds both valid and invalid. An empty path means that neither did, and the tests skip on it.
fs::path vectorsFolder()
{
    std::vector<fs::path> candidates;
    if (const char* dir = std::getenv ("TOML_TEST_VECTORS"))
        candidates.emplace_back (dir);
    candidates.emplace_back ("/usr/share/gocode/src/github.com/BurntSushi/toml/internal/toml-test/tests");
    for (const auto& c : candidates)
        if (fs::is_directory (c / "valid") && fs::is_directory (c / "invalid"))
            return c;
    return {};
}

// Directory iteration has no set order, so the paths are sorted to report failures in the same
// sequence on each run.
std::vector<fs::path> tomlFiles (const fs::path& folder)
{
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator (folder))
        if (e.is_regular_file() && e.path().extension() == ".toml")
            files.push_back (e.path());
    std::sort (files.begin(), files.end());
    return files;
}

std::string readFile (const fs::path& path)
{
    // Binary mode keeps CR LF pairs as they are; text mode would turn them into LF on some
    // platforms and hide them from the parser. A file that cannot be opened gives an empty string,
    // not an error.
    std::ifstream in (path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A small JSON reader for the expected values: objects, arrays and strings are all the
// vectors use.
struct Json
{
    enum class Type { Object, Array, String } type = Type::String;
    struct Member; // a key and its value, defined once Json is complete
    std::vector<Member> members;
    std::vector<Json> elements;
    std::string text;

    const Json* member (std::string_view key) const;
    // A tagged value {"type": ..., "value": ...} rather than a table.
    bool isTagged() const;
};

struct Json::Member
{
    std::string key;
    Json value;
};

// Linear search in which the first match wins. The pointer goes into members, so it is valid only
// while this Json lives and its members do not change.
const Json* Json::member (std::string_view key) const
{
    for (const auto& [k, v] : members)
        if (k == key)
            return &v;
    return nullptr;
}

// A table that merely has keys named type and value is not mistaken for a scalar: there, type is
// itself a tagged object, so its kind is Object and not String.
bool Json::isTagged() const
{
    return type == Type::Object && members.size() == 2 && member ("type") != nullptr
           && member ("value") != nullptr && member ("type")->type == Type::String;
}

// Recursive descent over a text it does not own; i is the next unread byte and only moves forward.
// A failed read may leave i and the output part way, so a reader serves for one read().
class JsonReader
{
public:
    explicit JsonReader (std::string_view s) : s (s) {}

    bool read (Json& out)
    {
        // The skip before the end check lets trailing white space pass, such as a final newline,
        // while other text after the value makes the read fail.
        return value (out) && (skip(), i == s.size());
    }

private:
    std::string_view s;
    std::size_t i = 0;

    void skip()
    {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\n' || s[i] == '\r' || s[i] == '\t'))
            ++i;
    }

    bool hex4 (std::uint32_t& v)
    {
        if (i + 4 > s.size())
            return false;
        // from_chars stops at the first character that is not a hex digit, so the end pointer
        // shows whether all four were used: 00e9 gives 0xE9, while 00g9 stops after two and fails.
        const auto r = std::from_chars (s.data() + i, s.data() + i + 4, v, 16);
        if (r.ptr != s.data() + i + 4)
            return false;
        i += 4;
        return true;
    }

    // Appends the decoded text to out, which callers pass empty, and leaves i just past the
    // closing quote. Bytes outside escapes, UTF-8 included, are copied one by one.
    bool string (std::string& out)
    {
        if (i >= s.size() || s[i] != '"')
            return false;
        ++i;
        while (i < s.size() && s[i] != '"')
        {
            if (s[i] != '\\')
            {
                out.push_back (s[i++]);
                continue;
            }
            if (++i >= s.size())
                return false;
            const char c = s[i++];
            switch (c)
            {
                case 'b': out.push_back ('\b'); break;
                case 'f': out.push_back ('\f'); break;
                case 'n': out.push_back ('\n'); break;
                case 'r': out.push_back ('\r'); break;
                case 't': out.push_back ('\t'); break;
                case '"': case '\\': case '/': out.push_back (c); break;
                case 'u':
                {
                    std::uint32_t cp = 0;
                    if (! hex4 (cp))
                        return false;
                    // JSON escapes a code point above U+FFFF as two halves. The first supplies the
                    // upper ten bits and the second the lower ten: D83D DE00 gives 0x10000 + (0x3D
                    // << 10) + 0x200 = 0x1F600. Both are read here so that one code point, not
                    // two, reaches appendUtf8.
                    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i] == '\\' && s[i + 1] == 'u')
                    {
                        i += 2;
                        std::uint32_t low = 0;
                        if (! hex4 (low))
                            return false;
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    quorvane::appendUtf8 (out, cp);
                    break;
                }
                default:
                    return false;
            }
        }
        if (i >= s.size())
            return false;
        ++i;
        return true;
    }

    // Reads one value at i and calls itself for nested ones. A bare number, true, false or null is
    // refused, since it starts with no quote, brace or bracket.
    bool value (Json& out)
    {
        skip();
        if (i >= s.size())
            return false;
        if (s[i] == '"')
        {
            out.type = Json::Type::String;
            return string (out.text);
        }
        const bool object = s[i] == '{';
        if (! object && s[i] != '[')
            return false;
        out.type = object ? Json::Type::Object : Json::Type::Array;
        const char close = object ? '}' : ']';
        ++i;
        skip();
        // An empty container has to be caught before the loop, which expects an element first.
        // That also makes a trailing comma an error: after the comma in ["a",] the loop asks for a
        // value and meets the bracket.
        if (i < s.size() && s[i] == close)
        {
            ++i;
            return true;
        }
        for (;;)
        {
            if (object)
            {
                skip();
                std::string key;
                if (! string (key))
                    return false;
                skip();
                if (i >= s.size() || s[i++] != ':')
                    return false;
                Json v;
                if (! value (v))
                    return false;
                out.members.push_back ({ std::move (key), std::move (v) });
            }
            else
            {
                Json v;
                if (! value (v))
                    return false;
                out.elements.push_back (std::move (v));
            }
            skip();
            if (i < s.size() && s[i] == ',')
            {
                ++i;
                continue;
            }
            if (i < s.size() && s[i] == close)
            {
                ++i;
                return true;
            }
            return false;
        }
    }
};

// Declared ahead because the two overloads call each other: a table compares its values, and a
// value may be a table. Both return an empty string for a match, or else the path and nature of
// the first difference.
std::string compare (const Table& t, const Json& j, const std::string& path);

std::string compare (const Value& v, const Json& j, const std::string& path)
{
    // Has to come before the Object test, since a tagged scalar is an Object too and would be
    // compared as a table with the keys type and value.
    if (j.isTagged())
    {
        const auto& type = j.member ("type")->text;
        const auto& text = j.member ("value")->text;
        if (type == "string")
            return v.stringIf() != nullptr && *v.stringIf() == text ? "" : path + ": string differs";
        if (type == "bool")
            return v.booleanIf() != nullptr && (*v.booleanIf() ? "true" : "false") == text ? "" : path + ": bool differs";
        if (type == "integer")
        {
            std::int64_t expected = 0;
            const auto r = std::from_chars (text.data(), text.data() + text.size(), expected);
            // The whole text must be used up; from_chars alone would take 12 from 12x and report
            // success.
            if (r.ec != std::errc() || r.ptr != text.data() + text.size())
                return path + ": unreadable expected integer " + text;
            return v.integerIf() != nullptr && *v.integerIf() == expected ? "" : path + ": integer differs";
        }
        if (type == "float")
        {
            // Compared by value: 1.50 and 1.5 are the same number.
            const auto* d = v.decimalIf();
            if (d == nullptr || ! d->isValid())
                return path + ": not a decimal";
            double expected = 0;
            // from_chars takes a leading minus but not a plus, so +1.5 is read from its second
            // character.
            const char* begin = text.data() + (text.size() > 0 && text[0] == '+' ? 1 : 0);
            const auto r = std::from_chars (begin, text.data() + text.size(), expected);
            if (r.ec != std::errc() || r.ptr != text.data() + text.size())
                return path + ": unreadable expected float " + text;
            const double got = d->toDouble();
            // -0.0 == 0.0 is true, so the sign is compared on its own to tell the two apart.
            if (got != expected || std::signbit (got) != std::signbit (expected))
                return path + ": decimal differs: " + text;
            return "";
        }
        return path + ": a kind outside the subset: " + type;
    }
    if (j.type == Json::Type::Object)
    {
        const auto* table = v.tableIf();
        return table == nullptr ? path + ": not a table" : compare (*table, j, path);
    }
    if (j.type == Json::Type::Array)
    {
        if (const auto* a = v.arrayIf())
        {
            if (a->size() != j.elements.size())
                return path + ": array length differs";
            for (std::size_t n = 0; n < a->size(); ++n)
                if (auto e = compare ((*a)[n], j.elements[n], path + "[" + std::to_string (n) + "]"); ! e.empty())
                    return e;
            return "";
        }
        if (const auto* ta = v.tableArrayIf())
        {
            if (ta->size() != j.elements.size())
                return path + ": array of tables length differs";
            for (std::size_t n = 0; n < ta->size(); ++n)
            {
                // The Table overload looks at members only, so without this check an empty table
                // would match a JSON string or array, which have none.
                if (j.elements[n].type != Json::Type::Object || j.elements[n].isTagged())
                    return path + ": expected scalar where a table is";
                if (auto e = compare ((*ta)[n], j.elements[n], path + "[" + std::to_string (n) + "]"); ! e.empty())
                    return e;
            }
            return "";
        }
        return path + ": not an array";
    }
    return path + ": unexpected JSON";
}

std::string compare (const Table& t, const Json& j, const std::string& path)
{
    // The loop below walks the expected keys only, so this count is what catches extra ones: a
    // document with a and b against an expected a gives 2 and 1. Key order does not matter.
    if (t.entries.size() != j.members.size())
        return path + ": key count differs";
    for (const auto& [key, expected] : j.members)
    {
        const auto* e = t.find (key);
        if (e == nullptr)
            return path + ": no key " + key;
        if (auto d = compare (e->value, expected, path + "." + key); ! d.empty())
            return d;
    }
    return "";
}
} // namespace

TEST (TomlConformance, InvalidVectorsAreRejected)
{
    const auto folder = vectorsFolder();
    if (folder.empty())
        GTEST_SKIP() << "toml-test vectors not installed";

    const auto files = tomlFiles (folder / "invalid");
    // A wrong or half-installed folder would let the loop pass with little or nothing checked; at
    // least 101 files are needed.
    ASSERT_GT (files.size(), 100u);
    for (const auto& file : files)
    {
        const auto text = readFile (file);
        const auto r = parse (text);
        const auto name = fs::relative (file, folder).string();
        EXPECT_FALSE (r.ok()) << name << " was accepted";
        // EXPECT_FALSE records the failure and carries on, so an accepted document has to be left
        // here: it has no error to look at.
        if (r.ok())
            continue;
        EXPECT_GE (r.error().code, 0) << name;
        EXPECT_LE (r.error().code, 31) << name;
        EXPECT_GE (r.error().line, 1u) << name;
        EXPECT_GE (r.error().column, 1u) << name;
    }
}

TEST (TomlConformance, ValidVectorsReadAsExpectedOrAreRefused)
{
    const auto folder = vectorsFolder();
    if (folder.empty())
        GTEST_SKIP() << "toml-test vectors not installed";

    const auto files = tomlFiles (folder / "valid");
    ASSERT_GT (files.size(), 50u);
    std::size_t accepted = 0, refused = 0;
    for (const auto& file : files)
    {
        // generic_string() uses forward slashes on each platform, as the keys of outsideSubset do;
        // a native path would miss them on Windows.
        const auto name = fs::relative (file, folder / "valid").generic_string();
        const auto r = parse (readFile (file));
        if (outsideSubset.count (name) != 0)
        {
            EXPECT_FALSE (r.ok()) << name << " is outside the subset (" << outsideSubset.at (name) << ") but was accepted";
            if (! r.ok())
            {
                EXPECT_GE (r.error().line, 1u) << name;
                ++refused;
            }
            continue;
        }

        if (! r.ok())
        {
            ADD_FAILURE() << name << " failed with code " << r.error().code << " at " << r.error().line << ":"
                          << r.error().column;
            continue;
        }
        auto jsonPath = file;
        jsonPath.replace_extension (".json");
        Json expected;
        // The reader holds only a view of the text. The temporary string lives until the full
        // expression ends, and read() is done by then; expected owns its strings.
        ASSERT_TRUE (JsonReader (readFile (jsonPath)).read (expected)) << "unreadable " << jsonPath;
        // The file name starts the path, so a message reads like key/a.toml.b[1]: integer differs.
        EXPECT_EQ (compare (r.document(), expected, name), "");

        // And the document survives a write and a second parse unchanged.
        const auto written = toText (r.document());
        const auto again = parse (written);
        ASSERT_TRUE (again.ok()) << name << " written:\n" << written;
        EXPECT_TRUE (quorvane::toml::testing::sameContent (r.document(), again.document())) << name << " written:\n" << written;
        // Content alone could match while the layout drifts; equal text shows that writing the
        // document a second time changes nothing.
        EXPECT_EQ (toText (again.document()), written) << name;
        ++accepted;
    }
    // Only listed vectors that were rejected are counted, so the total of 40 is missed both when a
    // listed file is gone and when one was accepted, which has been reported above.
    EXPECT_EQ (refused, outsideSubset.size()) << "a listed vector no longer exists";
    EXPECT_GT (accepted, 40u);
}
