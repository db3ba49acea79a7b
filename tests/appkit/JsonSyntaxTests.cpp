#include "appkit/JsonSyntax.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <string>

using quorvane::appkit::isStrictJson;

namespace
{
// How deep the framework's parser nests the arrays and objects it reads.
int parsedDepth (const juce::var& v)
{
    int deepest = 0;
    if (const auto* array = v.getArray())
        for (const auto& element : *array)
            deepest = std::max (deepest, parsedDepth (element));
    else if (auto* object = v.getDynamicObject())
        for (const auto& property : object->getProperties())
            deepest = std::max (deepest, parsedDepth (property.value));
    else
        return 0;
    return deepest + 1;
}

// The least nesting the check lets the text through with.
int checkedDepth (const std::string& text)
{
    int depth = 0;
    while (depth < 100 && ! isStrictJson (text, depth))
        ++depth;
    return depth;
}
}

// What passes, the framework's parser reads as a whole, nested as the check counted.
TEST (JsonSyntax, WhatPassesTheParserReadsAsCounted)
{
    const std::string texts[] = {
        "{}",
        " [ ] ",
        "{\"tag_name\":\"v1.2.3\",\"assets\":[{\"uploader\":{\"login\":\"x\"}}],\"draft\":false}",
        "[1,-0,0.5,-2.5e-3,1E+9,true,false,null,\"\\\"[{\\\\\\/\\b\\f\\n\\r\\t\\u00e9\\uD834\\uDD1E\",[[[]]]]",
        "{\"a\":\"raw\ttab and line\nfeed\",\"b\":{\"c\":[{}]}}",
        "{\"name\":\"caf\xC3\xA9 [{\"}",
    };
    for (const auto& text : texts)
    {
        SCOPED_TRACE (text);
        juce::var parsed;
        ASSERT_TRUE (juce::JSON::parse (juce::String::fromUTF8 (text.data(), int (text.size())), parsed).wasOk());
        EXPECT_EQ (checkedDepth (text), parsedDepth (parsed));
    }
}

TEST (JsonSyntax, NestingIsCountedUpToTheLimit)
{
    EXPECT_TRUE (isStrictJson (std::string (64, '[') + std::string (64, ']'), 64));
    EXPECT_FALSE (isStrictJson (std::string (65, '[') + std::string (65, ']'), 64));
    EXPECT_FALSE (isStrictJson ("[{\"a\":[{\"b\":[]}]}]", 4));
    EXPECT_FALSE (isStrictJson (std::string (500000, '['), 64));
}

// Everything JSON's grammar does not have is refused, in particular what the
// framework's parser takes and reads otherwise than a JSON reader would.
TEST (JsonSyntax, AnythingButJsonIsRefused)
{
    using namespace std::string_literals;
    const std::string cases[] = {
        "",
        "   ",
        "['\"', 1]",
        "[-\"]",
        "[- 1]",
        "[01]",
        "[1.]",
        "[.5]",
        "[1e]",
        "[+1]",
        "[\"\\a\"]",
        "[\"\\'\"]",
        "[\"\\u12g4\"]",
        "[\"open]",
        "[\"a\0b\"]"s,
        "[1,]",
        "[,1]",
        "{\"a\"}",
        "{\"a\":1,}",
        "{a:1}",
        "{'a':1}",
        "[tru]",
        "[nul]",
        "[] []",
        "{} x",
        "[1]\v",
        "[1",
        "{\"a\":[1}",
    };
    for (const auto& text : cases)
        EXPECT_FALSE (isStrictJson (text, 64)) << text;
}
