#include "appkit/JsonReader.h"

#include <gtest/gtest.h>

#include <string>

using namespace quorvane::appkit;
using Kind = JsonValue::Kind;

namespace
{
std::string members (int count)
{
    std::string text = "{";
    for (int i = 0; i < count; ++i)
        text += (i > 0 ? "," : "") + std::string ("\"k") + std::to_string (i) + "\":" + std::to_string (i);
    return text + "}";
}
}

TEST (JsonReader, ReadsEveryKindOfFlatValue)
{
    const auto object = JsonReader::readObject (
        " \t\r\n{ \"s\" : \"text\", \"i\":-42,\"r\":1.5e3, \"t\":true,\"f\":false,\"n\":null,\"z\":-0,\"e\":\"\" }\n ");
    ASSERT_TRUE (object.has_value());
    ASSERT_EQ (object->members.size(), 8u);
    EXPECT_EQ (object->members[0].key, "s");
    EXPECT_EQ (object->members[7].key, "e");

    const struct
    {
        const char* key;
        Kind kind;
    } kinds[] = { { "s", Kind::string }, { "i", Kind::integer }, { "r", Kind::real }, { "t", Kind::boolean },
                  { "f", Kind::boolean }, { "n", Kind::null }, { "z", Kind::integer }, { "e", Kind::string } };
    for (const auto& k : kinds)
    {
        SCOPED_TRACE (k.key);
        ASSERT_NE (object->find (k.key), nullptr);
        EXPECT_EQ (object->find (k.key)->kind, k.kind);
    }
    EXPECT_EQ (object->find ("s")->text, "text");
    EXPECT_EQ (object->find ("i")->integer, -42);
    EXPECT_TRUE (object->find ("t")->boolean);
    EXPECT_FALSE (object->find ("f")->boolean);
    EXPECT_EQ (object->find ("z")->integer, 0);
    EXPECT_EQ (object->find ("missing"), nullptr);

    const auto empty = JsonReader::readObject ("{ }");
    ASSERT_TRUE (empty.has_value());
    EXPECT_TRUE (empty->members.empty());
}

TEST (JsonReader, DecodesEscapesAndKeepsUtf8)
{
    const struct
    {
        const char* json;
        std::string text;
    } cases[] = {
        { R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t" },
        { R"("\u0041\u00e9\u00E9")", "A\xC3\xA9\xC3\xA9" },
        { R"("\u0001")", "\x01" },
        { R"("\ud83d\ude00")", "\xF0\x9F\x98\x80" },
        { R"("\uDBFF\uDFFF")", "\xF4\x8F\xBF\xBF" },
        { "\"caf\xC3\xA9 \xE2\x80\xAE \xF0\x9F\x8E\xB8\"", "caf\xC3\xA9 \xE2\x80\xAE \xF0\x9F\x8E\xB8" },
        { "\"\x7F\"", "\x7F" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.json);
        const auto object = JsonReader::readObject (std::string ("{\"v\":") + c.json + "}");
        ASSERT_TRUE (object.has_value());
        EXPECT_EQ (object->find ("v")->text, c.text);
    }
    // Keys are compared as decoded.
    EXPECT_FALSE (JsonReader::readObject (R"({"a":1,"\u0061":2})").has_value());
}

TEST (JsonReader, IntegersUpToTwoToTheFiftyThreeMinusOne)
{
    const auto object = JsonReader::readObject (R"({"max":9007199254740991,"min":-9007199254740991,"big":1e300,"long":12345678901234567890.5})");
    ASSERT_TRUE (object.has_value());
    EXPECT_EQ (object->find ("max")->integer, 9007199254740991);
    EXPECT_EQ (object->find ("min")->integer, -9007199254740991);
    EXPECT_EQ (object->find ("big")->kind, Kind::real);
    EXPECT_EQ (object->find ("long")->kind, Kind::real);

    for (const char* tooLarge : { "9007199254740992", "-9007199254740992", "99999999999999999999999" })
    {
        SCOPED_TRACE (tooLarge);
        EXPECT_FALSE (JsonReader::readObject (std::string ("{\"n\":") + tooLarge + "}").has_value());
    }
}

TEST (JsonReader, AtMostThirtyTwoMembers)
{
    EXPECT_TRUE (JsonReader::readObject (members (32)).has_value());
    EXPECT_FALSE (JsonReader::readObject (members (33)).has_value());
}

TEST (JsonReader, RejectsEverythingOutsideTheFlatGrammar)
{
    const std::string rejected[] = {
        "",
        "   ",
        "[]",
        "\"text\"",
        "1",
        "{",
        "{\"a\":1",
        "{\"a\":1,}",
        "{,}",
        "{\"a\" 1}",
        "{\"a\":}",
        "{a:1}",
        "{'a':1}",
        "{\"a\":1 \"b\":2}",
        "{\"a\":1,\"a\":2}",
        "{\"a\":{}}",
        "{\"a\":[]}",
        "{\"a\":[1]}",
        "{\"a\":{\"b\":1}}",
        "{\"a\":1} x",
        "{\"a\":1}{}",
        "{\"a\":1}\f",
        "\xEF\xBB\xBF{\"a\":1}",
        std::string ("{\"a\":1}\0", 8),
        std::string ("{\"a\":\"x\0y\"}", 11),
        "{\"a\":\"line\nbreak\"}",
        "{\"a\":\"tab\there\"}",
        "{\"a\":\"open}",
        "{\"a\":\"\\u0000\"}",
        "{\"a\":\"\\x41\"}",
        "{\"a\":\"\\'\"}",
        "{\"a\":\"\\u12\"}",
        "{\"a\":\"\\u12G4\"}",
        "{\"a\":\"\\ud83d\"}",
        "{\"a\":\"\\ud83dx\"}",
        "{\"a\":\"\\ud83d\\u0041\"}",
        "{\"a\":\"\\ude00\"}",
        "{\"a\":\"\\",
        "{\"a\":\"\xC0\xAF\"}",
        "{\"a\":\"\xC3\"}",
        "{\"a\":\"\xED\xA0\x80\"}",
        "{\"a\":\"\xF4\x90\x80\x80\"}",
        "{\"a\":\"\xE0\x80\xAF\"}",
        "{\"a\":\"\xFF\"}",
        "{\"a\":01}",
        "{\"a\":-}",
        "{\"a\":+1}",
        "{\"a\":1.}",
        "{\"a\":.5}",
        "{\"a\":1e}",
        "{\"a\":1e+}",
        "{\"a\":0x10}",
        "{\"a\":NaN}",
        "{\"a\":Infinity}",
        "{\"a\":tru}",
        "{\"a\":True}",
        "{\"a\":nul}",
        "{\"a\":undefined}",
    };
    for (const auto& text : rejected)
    {
        SCOPED_TRACE (testing::PrintToString (text));
        EXPECT_FALSE (JsonReader::readObject (text).has_value());
    }
}
