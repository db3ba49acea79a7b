#include "app/XmlNesting.h"

#include <juce_core/juce_core.h>

#include <climits>
#include <string>

// A flat scan that follows the framework's XML reader through the text and counts how
// deep its elements nest, without recursing itself.
namespace vantor::app
{
namespace
{
// The blanks the reader skips in any locale: space, and tab to carriage return.
bool isBlank (char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// What the reader's white space test (the C library's, in the user's locale) may take
// for a blank besides: the separators 0x1C to 0x1F and non-ASCII characters.
bool mayBeBlank (char c)
{
    return isBlank (c) || (c >= '\x1C' && c <= '\x1F') || static_cast<unsigned char> (c) >= 0x80;
}

// The ASCII characters of the reader's names. It takes some non-ASCII letters too,
// depending on the locale; the scan refuses those.
bool isNameChar (char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == ':'
        || c == '.';
}

bool isHexDigit (char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// more: the scan goes on; end: the reader stops reading here (the text ends, or a
// comment, section or quote never closes), so nothing deeper follows; refused: see
// the header.
enum class Next
{
    more,
    end,
    refused
};

class Scan
{
public:
    explicit Scan (std::string_view t) : text (t) {}

    // Before the root: blanks, comments and processing instructions (the XML
    // declaration among them). Whatever the reader may take for a blank counts as one
    // here. Inside the root, the scan refuses those where the reader would skip them.
    Next prolog() { return skipBlanks (true); }

    bool atElement() const { return text[at] == '<'; }

    // At "<" of the root element: its start tag, then its content up to the tag that
    // closes it, where no element may lie more than maxDepth levels deep (the root on
    // the first).
    Next rootElement (int maxDepth)
    {
        if (maxDepth < 1)
            return Next::refused;
        bool opens = false;
        if (const auto next = startTag (opens); next != Next::more || ! opens)
            return next;
        for (int depth = 1;;)
        {
            const auto found = text.find_first_of ("<&", at);
            if (found == std::string_view::npos)
                return Next::end;
            at = found;
            Next next = Next::more;
            if (text[at] == '&')
                next = reference();
            else if (startsWith ("<!--"))
                next = skipPast (4, "-->");
            else if (startsWith ("<?"))
            {
                // The reader goes round for ever where text follows an instruction
                // inside an element (past blanks and comments).
                next = skipBlanks();
                if (next == Next::more && text[at] != '<')
                    next = Next::refused;
            }
            else if (startsWith ("<![CDATA["))
                next = skipPast (9, "]]>");
            else if (startsWith ("</"))
            {
                // The reader takes everything up to the next ">" for the closing tag.
                next = skipPast (2, ">");
                if (next == Next::more && --depth == 0)
                    return Next::end; // the reader stops after the root
            }
            else
            {
                // An element one level below the open ones, with content or without.
                if (depth == maxDepth)
                    return Next::refused;
                next = startTag (opens);
                depth += next == Next::more && opens ? 1 : 0;
            }
            if (next != Next::more)
                return next;
        }
    }

private:
    bool startsWith (std::string_view s) const { return text.substr (at, s.size()) == s; }

    // Past the next `close` after skipping `opening` characters.
    Next skipPast (std::size_t opening, std::string_view close)
    {
        const auto found = text.find (close, at + opening);
        if (found == std::string_view::npos)
            return Next::end;
        at = found + close.size();
        return Next::more;
    }

    // What the reader passes over as white space: blanks, comments and processing
    // instructions, also between the parts of a tag.
    Next skipBlanks (bool everyPossibleBlank = false)
    {
        for (;;)
        {
            while (at < text.size() && (everyPossibleBlank ? mayBeBlank (text[at]) : isBlank (text[at])))
                ++at;
            Next next = Next::more;
            if (startsWith ("<!--"))
                next = skipPast (4, "-->");
            else if (startsWith ("<?"))
                next = skipPast (2, "?>");
            else
                return at < text.size() ? Next::more : Next::end;
            if (next != Next::more)
                return next;
        }
    }

    void skipName()
    {
        while (at < text.size() && isNameChar (text[at]))
            ++at;
    }

    // At "&": a reference the reader turns into one character, so it cannot become
    // markup: "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" (in any case, as the reader
    // takes them), or a decimal or hexadecimal character reference of as many digits
    // as the reader reads.
    Next reference()
    {
        ++at;
        std::size_t digits = 0;
        if (startsWith ("#x") || startsWith ("#X"))
        {
            for (at += 2; at < text.size() && isHexDigit (text[at]); ++at)
                ++digits;
            if (digits == 0 || digits > 8)
                return Next::refused;
        }
        else if (startsWith ("#"))
        {
            for (++at; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
                ++digits;
            if (digits == 0 || digits > 12)
                return Next::refused;
        }
        else
        {
            std::string name;
            for (; at < text.size() && isNameChar (text[at]) && name.size() <= 4; ++at)
                name += char (text[at] >= 'A' && text[at] <= 'Z' ? text[at] - 'A' + 'a' : text[at]);
            if (name != "amp" && name != "lt" && name != "gt" && name != "quot" && name != "apos")
                return Next::refused;
        }
        if (at >= text.size() || text[at] != ';')
            return Next::refused;
        ++at;
        return Next::more;
    }

    // At "<": a start tag with its attributes. `opens` tells a tag with content (">")
    // from an empty one ("/>").
    Next startTag (bool& opens)
    {
        ++at;
        if (at >= text.size() || ! isNameChar (text[at]))
            return Next::refused;
        skipName();
        for (;;)
        {
            if (const auto next = skipBlanks(); next != Next::more)
                return next;
            if (startsWith ("/>"))
            {
                at += 2;
                opens = false;
                return Next::more;
            }
            if (text[at] == '>')
            {
                ++at;
                opens = true;
                return Next::more;
            }
            if (! isNameChar (text[at]))
                return Next::refused;
            skipName();
            if (const auto next = skipBlanks(); next != Next::more)
                return next;
            if (text[at] != '=')
                return Next::refused;
            ++at;
            if (const auto next = skipBlanks(); next != Next::more)
                return next;
            if (const auto next = quotedValue(); next != Next::more)
                return next;
        }
    }

    // At the quote that opens an attribute value: up to the same quote; "<" and ">"
    // are plain characters there.
    Next quotedValue()
    {
        const char quote = text[at];
        if (quote != '"' && quote != '\'')
            return Next::refused;
        const char stops[] = { quote, '&', '\0' };
        for (++at;;)
        {
            const auto found = text.find_first_of (stops, at);
            if (found == std::string_view::npos)
                return Next::end;
            at = found;
            if (text[at] == quote)
            {
                ++at;
                return Next::more;
            }
            if (const auto next = reference(); next != Next::more)
                return next;
        }
    }

    std::string_view text;
    std::size_t at = 0;
};
}

bool xmlNestsWithin (std::string_view text, int maxDepth)
{
    // The reader stops at a zero character.
    text = text.substr (0, text.find ('\0'));
    if (text.size() > std::size_t (INT_MAX) || ! juce::CharPointer_UTF8::isValidString (text.data(), int (text.size())))
        return false;

    Scan scan (text);
    if (scan.prolog() != Next::more || ! scan.atElement())
        return true; // the reader finds no element
    return scan.rootElement (maxDepth) != Next::refused;
}
}
