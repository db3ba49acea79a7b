#include "app/XmlNesting.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <string>

using vantor::app::maxXmlNesting;
using vantor::app::xmlNestsWithin;

namespace
{
std::string nested (int depth, const std::string& inside = "")
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<b>";
    text += inside;
    for (int i = 0; i < depth; ++i)
        text += "</b>";
    return text;
}

// How deep the framework's reader nests the elements it builds from the text.
int parsedDepth (const juce::XmlElement* e)
{
    if (e == nullptr || e->isTextElement())
        return 0;
    int deepest = 0;
    for (const auto* child : e->getChildIterator())
        deepest = std::max (deepest, parsedDepth (child));
    return deepest + 1;
}

// The least depth the scan lets the text through with.
int scannedDepth (const std::string& text)
{
    int depth = 0;
    while (depth < 100 && ! xmlNestsWithin (text, depth))
        ++depth;
    return depth;
}
}

// Comments, sections, instructions and quoted values hide no elements from the scan,
// nor does it count anything in them: it finds the nesting the reader builds.
TEST (XmlNesting, TheScanFindsTheDepthTheReaderBuilds)
{
    const std::string texts[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a><b><c/></b><d>text</d></a>",
        "<a><!-- <b><b><b> --><c/></a>",
        "<a><![CDATA[<b><b><b>]]><c><d/></c></a>",
        "<a><?pi <b><b><b>?><c/></a>",
        "<a x=\"<b><b>\" y='>'><c z=\"/>\"/></a>",
        "<a x=\"<!--\"><b><c/></b><d y=\"-->\"/></a>",
        "<a x='\"'><b/></a>",
        "<a <!-- \" --> x=\"1\" <?pi > ?>><b/></a>",
        "<a><b/><b/><b><c/></b></a>",
        "<a x=\"&amp;&#60;&#x3c;&QUOT;\">&lt;b&gt;<b/>&apos;</a>",
        "<a/><b><b><b></b></b></b>",
        "<a>" + nested (40) + "</a>",
        "riff:Groove.flac",
        "/home/someone/R&B <live>.wav",
        "",
    };
    for (const auto& text : texts)
    {
        SCOPED_TRACE (text);
        EXPECT_EQ (scannedDepth (text), parsedDepth (juce::parseXML (juce::String::fromUTF8 (text.data(), int (text.size()))).get()));
    }
}

TEST (XmlNesting, TooDeepIsRefusedHoweverItIsWritten)
{
    EXPECT_TRUE (xmlNestsWithin (nested (maxXmlNesting)));
    EXPECT_FALSE (xmlNestsWithin (nested (maxXmlNesting + 1)));
    EXPECT_FALSE (xmlNestsWithin (nested (maxXmlNesting, "<c/>")));

    const auto deep = nested (100000);
    const std::string cases[] = {
        deep,
        "<a><!-- <!-- -->" + deep + "</a>",
        "<a x=\"<!--\">" + deep + "<c y=\"-->\"/></a>",
        "<a x='\"'>" + deep + "<c y='\"'/></a>",
        "<a><![CDATA[ ]]>" + deep + "</a>",
        "<a><?pi ?> " + deep + "</a>",
        "\x1C\xE3\x80\x80" + deep, // what the reader may skip as white space, in some locale
    };
    for (const auto& text : cases)
        EXPECT_FALSE (xmlNestsWithin (text)) << text.substr (0, 40);
}

// Markup the reader takes otherwise than the scan would: refused, so that no reading
// of it can nest deeper than the scan saw.
TEST (XmlNesting, MarkupTheReaderReadsItsOwnWayIsRefused)
{
    const auto deep = nested (1000);
    const std::string inner[] = {
        "&" + deep + ";",                     // the reader parses an unknown entity's name as elements
        "<a x=\"&q\" y=';\">" + deep + "'/>", // and reads an entity's name up to any ";"
        "&unknown;",
        "&#;",
        "&#1a;",
        "<a x=1 y=\"" + deep + "\"/>", // an unquoted value ends the tag, and the quote hides nothing
        "<a #\"" + deep + "\"/>",
        "< a>" + deep + "</a>",
        "<a\xC3\xA9 x=\"" + deep + "\"/>", // a name the reader may end later, depending on the locale
        "\xE1<!--" + deep + "-->",           // the reader steps over "<!" as part of the malformed character
        "<?pi?>text",                        // the reader goes round for ever
    };
    for (const auto& text : inner)
        EXPECT_FALSE (xmlNestsWithin ("<r>" + text + "</r>")) << text.substr (0, 60);
    // The reader parses the expansion of a document type's entity as elements.
    EXPECT_FALSE (xmlNestsWithin ("<!DOCTYPE r [<!ENTITY e \"" + deep + "\">]><r>&e;</r>"));
}
