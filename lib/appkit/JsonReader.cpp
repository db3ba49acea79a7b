#include "appkit/JsonReader.h"

#include "toml/Utf8.h"

namespace quorvane::appkit
{
namespace
{
bool isDigit (int c) noexcept
{
    return c >= '0' && c <= '9';
}

int hexValue (int c) noexcept
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
}

const JsonValue* JsonObject::find (std::string_view key) const noexcept
{
    for (const auto& m : members)
        if (m.key == key)
            return &m.value;
    return nullptr;
}

std::optional<JsonObject> JsonReader::readObject (std::string_view text)
{
    JsonReader reader (text);
    JsonObject result;
    reader.skipWhiteSpace();
    if (! reader.object (result))
        return std::nullopt;
    reader.skipWhiteSpace();
    if (reader.pos != text.size())
        return std::nullopt;
    return result;
}

int JsonReader::peek() const noexcept
{
    return pos < text.size() ? static_cast<unsigned char> (text[pos]) : -1;
}

bool JsonReader::take (char c) noexcept
{
    if (peek() != static_cast<unsigned char> (c))
        return false;
    ++pos;
    return true;
}

void JsonReader::skipWhiteSpace() noexcept
{
    while (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')
        ++pos;
}

bool JsonReader::object (JsonObject& out)
{
    if (! take ('{'))
        return false;
    skipWhiteSpace();
    if (take ('}'))
        return true;
    for (;;)
    {
        JsonMember member;
        if (! string (member.key))
            return false;
        skipWhiteSpace();
        if (! take (':'))
            return false;
        skipWhiteSpace();
        if (! value (member.value))
            return false;
        if (out.members.size() == maxMembers || out.find (member.key) != nullptr)
            return false;
        out.members.push_back (std::move (member));
        skipWhiteSpace();
        if (take ('}'))
            return true;
        if (! take (','))
            return false;
        skipWhiteSpace();
    }
}

bool JsonReader::value (JsonValue& out)
{
    switch (peek())
    {
        case '"':
            out.kind = JsonValue::Kind::string;
            return string (out.text);
        case 't':
            out.kind = JsonValue::Kind::boolean;
            out.boolean = true;
            return literal ("true");
        case 'f':
            out.kind = JsonValue::Kind::boolean;
            out.boolean = false;
            return literal ("false");
        case 'n':
            out.kind = JsonValue::Kind::null;
            return literal ("null");
        default:
            // Nested objects and arrays are not part of the answer's format.
            return number (out);
    }
}

bool JsonReader::literal (std::string_view word)
{
    if (text.substr (pos, word.size()) != word)
        return false;
    pos += word.size();
    return true;
}

bool JsonReader::string (std::string& out)
{
    if (! take ('"'))
        return false;
    for (;;)
    {
        const int c = peek();
        if (c < 0x20) // the end of the text, or a raw control character
            return false;
        if (c == '"')
        {
            ++pos;
            return true;
        }
        if (c == '\\')
        {
            if (! escape (out))
                return false;
            continue;
        }
        const auto* bytes = reinterpret_cast<const unsigned char*> (text.data()) + pos;
        const std::size_t length = toml::wellFormedUtf8Length (bytes, text.size() - pos);
        if (length == 0)
            return false;
        out.append (text.substr (pos, length));
        pos += length;
    }
}

bool JsonReader::escape (std::string& out)
{
    ++pos; // the backslash
    const int c = peek();
    if (c < 0)
        return false;
    ++pos;
    switch (c)
    {
        case '"': out.push_back ('"'); return true;
        case '\\': out.push_back ('\\'); return true;
        case '/': out.push_back ('/'); return true;
        case 'b': out.push_back ('\b'); return true;
        case 'f': out.push_back ('\f'); return true;
        case 'n': out.push_back ('\n'); return true;
        case 'r': out.push_back ('\r'); return true;
        case 't': out.push_back ('\t'); return true;
        case 'u': break;
        default: return false;
    }

    std::uint32_t cp = 0;
    if (! hexQuad (cp) || cp == 0 || (cp >= 0xDC00 && cp <= 0xDFFF))
        return false;
    if (cp >= 0xD800 && cp <= 0xDBFF)
    {
        std::uint32_t low = 0;
        if (! take ('\\') || ! take ('u') || ! hexQuad (low) || low < 0xDC00 || low > 0xDFFF)
            return false;
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    }
    appendUtf8 (out, cp);
    return true;
}

bool JsonReader::hexQuad (std::uint32_t& out)
{
    out = 0;
    for (int i = 0; i < 4; ++i)
    {
        const int digit = hexValue (peek());
        if (digit < 0)
            return false;
        out = out * 16 + static_cast<std::uint32_t> (digit);
        ++pos;
    }
    return true;
}

bool JsonReader::number (JsonValue& out)
{
    const bool negative = take ('-');
    const std::size_t firstDigit = pos;
    if (take ('0'))
    {
        if (isDigit (peek()))
            return false;
    }
    else
    {
        if (peek() < '1' || peek() > '9')
            return false;
        while (isDigit (peek()))
            ++pos;
    }
    const std::size_t digits = pos - firstDigit;

    bool integral = true;
    if (take ('.'))
    {
        integral = false;
        if (! isDigit (peek()))
            return false;
        while (isDigit (peek()))
            ++pos;
    }
    if (take ('e') || take ('E'))
    {
        integral = false;
        if (! take ('+'))
            take ('-');
        if (! isDigit (peek()))
            return false;
        while (isDigit (peek()))
            ++pos;
    }

    if (! integral)
    {
        out.kind = JsonValue::Kind::real;
        return true;
    }
    // 2^53 - 1 has 16 digits, so 16 digits cannot overflow the sum below.
    if (digits > 16)
        return false;
    std::int64_t magnitude = 0;
    for (std::size_t i = firstDigit; i < firstDigit + digits; ++i)
        magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > maxInteger)
        return false;
    out.kind = JsonValue::Kind::integer;
    out.integer = negative ? -magnitude : magnitude;
    return true;
}
}
