#pragma once

#include <string_view>

namespace vantor::app
{
// The framework's XML reader recurses once per element and overflows the stack some
// ten thousand levels down. What the application writes nests a handful of levels.
inline constexpr int maxXmlNesting = 256;

// True when the framework's XML reader (juce::XmlDocument) can take the text without
// nesting elements deeper than maxDepth; to be asked before the text reaches it. The
// scan reads the text as that reader does, so comments, CDATA sections, processing
// instructions, quoted attribute values and self-closing tags neither hide nesting
// nor add to it. A text in which the reader finds no element passes. Refused besides:
// text that is not well-formed UTF-8 (the reader steps over bytes by their lead byte),
// an entity reference other than the five predefined ones and character references
// (the reader parses the expansion of a document type's entity as elements), and
// markup the reader takes otherwise than XML does ("<!DOCTYPE", "< a", an attribute
// value without quotes, a character in a tag that is neither name, blank nor "="),
// and text after a processing instruction inside an element (the reader never ends).
bool xmlNestsWithin (std::string_view text, int maxDepth = maxXmlNesting);
}
