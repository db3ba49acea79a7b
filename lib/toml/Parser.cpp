#include "toml/Parser.h"

#include "toml/Writer.h"

#include <string>
#include <vector>

namespace quorvane::toml
{
namespace
{
enum Code : std::int32_t
{
    TooLong = 0,
    NotWritable = 1,
    ByteOrderMark = 2,
    BadUtf8 = 3,
    ControlCharacter = 4,
    LoneCarriageReturn = 5,
    EmptyKey = 6,
    KeyTooLong = 7,
    PathTooDeep = 8,
    EqualsMissing = 9,
    ValueMissing = 10,
    BadValueStart = 11,
    Unterminated = 12,
    StringTooLong = 13,
    BadEscape = 14,
    BadUnicodeEscape = 15,
    BadNumber = 16,
    IntegerRange = 17,
    TooManyFractionDigits = 18,
    MantissaRange = 19,
    ArraySeparator = 20,
    ArrayUnclosed = 21,
    MixedArray = 22,
    TooManyElements = 23,
    HeaderUnclosed = 24,
    TrailingText = 25,
    DuplicateKey = 26,
    DuplicateTable = 27,
    NotAnOpenTable = 28,
    TooManyItems = 29,
    InlineLineEnd = 30,
    InlineSeparator = 31,
};

constexpr std::uint64_t maxMantissa = static_cast<std::uint64_t> (Decimal::maxMantissa);

bool isDigit (unsigned char c) noexcept { return c >= '0' && c <= '9'; }
bool isHex (unsigned char c) noexcept { return isDigit (c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isBlank (unsigned char c) noexcept { return c == ' ' || c == '\t'; }
bool isBareKeyChar (unsigned char c) noexcept
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || isDigit (c) || c == '_' || c == '-';
}

std::size_t utf8LengthFromLead (unsigned char lead) noexcept
{
    if (lead < 0x80) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return 4;
}

struct KeyPart
{
    std::string key;
    std::size_t offset = 0;
    Location location;
};
} // namespace

/** The state of one parse. */
class Parser
{
public:
    Parser (const char* text, std::uint64_t length, std::int32_t source)
        : p (reinterpret_cast<const unsigned char*> (text)), length (length), end (length), source (source)
    {
    }

    ParseResult run();

private:
    const unsigned char* p;
    std::uint64_t length;
    std::uint64_t end; // the effective end: the length or the first prescan fault
    std::uint64_t pos = 0;

    bool hasError = false;
    std::int32_t errorCode = 0;
    std::uint64_t errorOffset = 0;

    bool hasPrescanFault = false;
    std::int32_t prescanCode = 0;
    std::uint64_t prescanOffset = 0;

    std::int32_t source;
    std::uint64_t items = 0;

    // Locations are asked for in increasing order almost always, so counting on from
    // the last one counts each byte about once.
    std::uint64_t cacheOffset = 0;
    std::uint32_t cacheLine = 1;
    std::uint32_t cacheColumn = 1;

    Table root;
    Table* current = nullptr;
    std::size_t headerDepth = 0;

    Location locate (std::uint64_t offset);
    void fail (std::int32_t code, std::uint64_t offset)
    {
        if (! hasError)
        {
            hasError = true;
            errorCode = code;
            errorOffset = offset;
        }
    }
    bool countItem (std::uint64_t offset)
    {
        if (++items > maxItems)
        {
            fail (TooManyItems, offset);
            return false;
        }
        return true;
    }

    bool atEnd() const noexcept { return pos >= end; }
    unsigned char peek (std::uint64_t at) const noexcept { return at < end ? p[at] : 0; }
    bool atLineEndOrComment() const noexcept
    {
        return atEnd() || p[pos] == '\n' || p[pos] == '\r' || p[pos] == '#';
    }

    void prescan();
    void skipBlanks() noexcept
    {
        while (pos < end && isBlank (p[pos]))
            ++pos;
    }
    void skipComment() noexcept
    {
        if (pos < end && p[pos] == '#')
            while (pos < end && p[pos] != '\n' && p[pos] != '\r')
                ++pos;
    }
    // Blanks, tabs, comments and line ends: the space between array elements.
    void skipArraySpace() noexcept
    {
        for (;;)
        {
            skipBlanks();
            skipComment();
            if (pos < end && p[pos] == '\n')
                ++pos;
            else if (pos + 1 < end && p[pos] == '\r' && p[pos + 1] == '\n')
                pos += 2;
            else
                return;
        }
    }

    void header();
    void keyValue();
    bool keyPath (std::vector<KeyPart>& parts, std::size_t partsUsed, bool inlineRules);
    bool value (Value& out, std::size_t depth);
    bool scalar (Value& out);
    bool array (Value& out, std::size_t depth);
    bool inlineTable (Value& out, std::size_t depth);
    bool basicString (std::string& out, bool allowMultiLine, std::size_t limit, std::int32_t overflowCode);
    bool escape (std::string& out, std::size_t limit, std::int32_t overflowCode);
    bool token (Value& out);
    bool storeKeyValue (Table& table, std::vector<KeyPart>& parts, Value&& v);
};

Location Parser::locate (std::uint64_t offset)
{
    if (offset < cacheOffset)
    {
        cacheOffset = 0;
        cacheLine = 1;
        cacheColumn = 1;
    }
    for (auto i = cacheOffset; i < offset && i < length; ++i)
    {
        const auto b = p[i];
        if (b == '\n')
        {
            ++cacheLine;
            cacheColumn = 1;
        }
        else if ((b & 0xC0) != 0x80)
        {
            ++cacheColumn;
        }
    }
    cacheOffset = offset;
    return Location { cacheLine, cacheColumn, source };
}

void Parser::prescan()
{
    auto record = [this] (std::int32_t code, std::uint64_t offset) {
        hasPrescanFault = true;
        prescanCode = code;
        prescanOffset = offset;
        end = offset;
    };

    if (length >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        return record (ByteOrderMark, 0);

    std::uint64_t i = 0;
    while (i < length)
    {
        const auto b = p[i];
        if (b == '\r')
        {
            if (i + 1 >= length || p[i + 1] != '\n')
                return record (LoneCarriageReturn, i);
            i += 2;
        }
        else if (b == 0x7F || (b < 0x20 && b != '\t' && b != '\n'))
        {
            return record (ControlCharacter, i);
        }
        else if (b < 0x80)
        {
            ++i;
        }
        else
        {
            const auto n = wellFormedUtf8Length (p + i, static_cast<std::size_t> (length - i));
            if (n == 0)
                return record (BadUtf8, i);
            i += n;
        }
    }
}

ParseResult Parser::run()
{
    if (length > maxTextBytes)
    {
        const auto where = locate (maxTextBytes);
        return ParseResult (ParseError { TooLong, where.line, where.column });
    }

    prescan();
    root.location = Location { 1, 1, source };
    current = &root;

    while (! hasError)
    {
        skipBlanks();
        skipComment();
        if (atEnd())
            break;
        if (p[pos] == '\n')
        {
            ++pos;
            continue;
        }
        if (p[pos] == '\r' && peek (pos + 1) == '\n')
        {
            pos += 2;
            continue;
        }

        if (p[pos] == '[')
            header();
        else
            keyValue();
        if (hasError)
            break;

        // Only blanks, tabs and one comment may follow on the same line.
        skipBlanks();
        skipComment();
        if (! atEnd() && p[pos] != '\n' && ! (p[pos] == '\r' && peek (pos + 1) == '\n'))
            fail (TrailingText, pos);
    }

    // A fault of the bytes themselves outranks any syntax fault at or after it; an
    // earlier syntax fault is the one the reader meets first.
    if (hasPrescanFault && (! hasError || errorOffset >= prescanOffset))
    {
        hasError = true;
        errorCode = prescanCode;
        errorOffset = prescanOffset;
    }
    if (! hasError)
    {
        SizeCheck check;
        checkTable (check, root, 0, 0);
        if (check.failed)
            fail (NotWritable, length);
    }
    if (hasError)
    {
        const auto where = locate (errorOffset);
        return ParseResult (ParseError { errorCode, where.line, where.column });
    }
    return ParseResult (std::move (root));
}

bool Parser::keyPath (std::vector<KeyPart>& parts, std::size_t partsUsed, bool inlineRules)
{
    parts.clear();
    for (;;)
    {
        skipBlanks();
        if (inlineRules && parts.empty() && atLineEndOrComment())
        {
            fail (InlineLineEnd, pos);
            return false;
        }
        if (partsUsed + parts.size() >= maxDepth)
        {
            fail (PathTooDeep, pos);
            return false;
        }

        KeyPart part;
        part.offset = pos;
        part.location = locate (pos);
        if (! atEnd() && p[pos] == '"')
        {
            if (! basicString (part.key, false, maxKeyBytes, KeyTooLong))
                return false;
        }
        else
        {
            const auto start = pos;
            while (pos < end && isBareKeyChar (p[pos]))
            {
                if (pos - start >= maxKeyBytes)
                {
                    fail (KeyTooLong, pos);
                    return false;
                }
                ++pos;
            }
            if (pos == start)
            {
                fail (EmptyKey, pos);
                return false;
            }
            part.key.assign (reinterpret_cast<const char*> (p + start), static_cast<std::size_t> (pos - start));
        }
        parts.push_back (std::move (part));

        skipBlanks();
        if (! atEnd() && p[pos] == '.')
        {
            ++pos;
            continue;
        }
        return true;
    }
}

void Parser::header()
{
    const auto openLocation = locate (pos);
    const bool arrayOfTables = peek (pos + 1) == '[';
    pos += arrayOfTables ? 2 : 1;

    std::vector<KeyPart> parts;
    if (! keyPath (parts, 0, false))
        return;
    skipBlanks();
    if (peek (pos) != ']')
        return fail (HeaderUnclosed, pos);
    ++pos;
    if (arrayOfTables)
    {
        if (peek (pos) != ']')
            return fail (HeaderUnclosed, pos);
        ++pos;
    }

    Table* table = &root;
    for (std::size_t i = 0; i < parts.size(); ++i)
    {
        auto& part = parts[i];
        const bool last = i + 1 == parts.size();
        Entry* found = table->find (part.key);

        if (! last)
        {
            if (found == nullptr)
            {
                if (! countItem (part.offset))
                    return;
                Table created;
                created.origin = TableOrigin::Implicit;
                created.location = part.location;
                const auto where = created.location;
                table->insert (std::move (part.key), Value::makeTable (std::move (created), where), where);
                table = &table->entries.back().value.asTable();
            }
            else if (auto* sub = found->value.tableIf())
            {
                if (sub->origin == TableOrigin::Inline)
                    return fail (NotAnOpenTable, part.offset);
                table = sub;
            }
            else if (auto* tables = found->value.tableArrayIf())
            {
                if (tables->empty() || tables->back().origin == TableOrigin::Inline)
                    return fail (NotAnOpenTable, part.offset);
                table = &tables->back();
            }
            else
            {
                return fail (NotAnOpenTable, part.offset);
            }
            continue;
        }

        if (! arrayOfTables)
        {
            if (found == nullptr)
            {
                if (! countItem (part.offset))
                    return;
                Table created;
                created.origin = TableOrigin::Header;
                created.location = openLocation;
                table->insert (std::move (part.key), Value::makeTable (std::move (created), openLocation),
                               part.location);
                table = &table->entries.back().value.asTable();
            }
            else if (auto* sub = found->value.tableIf())
            {
                if (sub->origin == TableOrigin::Inline)
                    return fail (NotAnOpenTable, part.offset);
                if (sub->origin != TableOrigin::Implicit)
                    return fail (DuplicateTable, part.offset);
                sub->origin = TableOrigin::Header;
                sub->location = openLocation;
                found->value.location = openLocation;
                table = sub;
            }
            else
            {
                return fail (NotAnOpenTable, part.offset);
            }
        }
        else
        {
            if (found == nullptr)
            {
                if (! countItem (part.offset))
                    return;
                table->insert (part.key, Value::makeTableArray ({}, openLocation), part.location);
                found = &table->entries.back();
            }
            auto* tables = found->value.tableArrayIf();
            if (tables == nullptr || (! tables->empty() && tables->back().origin == TableOrigin::Inline))
                return fail (NotAnOpenTable, part.offset);
            if (tables->size() >= maxItems)
                return fail (TooManyElements, part.offset);
            if (! countItem (part.offset))
                return;
            Table created;
            created.origin = TableOrigin::Header;
            created.location = openLocation;
            tables->push_back (std::move (created));
            table = &tables->back();
        }
    }

    current = table;
    headerDepth = parts.size();
}

void Parser::keyValue()
{
    std::vector<KeyPart> parts;
    if (! keyPath (parts, headerDepth, false))
        return;
    if (atEnd() || p[pos] != '=')
        return fail (EqualsMissing, pos);
    ++pos;
    skipBlanks();

    Value v;
    if (! value (v, headerDepth + parts.size()))
        return;
    storeKeyValue (*current, parts, std::move (v));
}

bool Parser::storeKeyValue (Table& into, std::vector<KeyPart>& parts, Value&& v)
{
    Table* table = &into;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i)
    {
        auto& part = parts[i];
        Entry* found = table->find (part.key);
        if (found == nullptr)
        {
            if (! countItem (part.offset))
                return false;
            Table created;
            created.origin = TableOrigin::Dotted;
            created.location = part.location;
            const auto where = created.location;
            table->insert (std::move (part.key), Value::makeTable (std::move (created), where), where);
            table = &table->entries.back().value.asTable();
            continue;
        }
        auto* sub = found->value.tableIf();
        if (sub == nullptr || sub->origin == TableOrigin::Inline)
        {
            fail (NotAnOpenTable, part.offset);
            return false;
        }
        if (sub->origin == TableOrigin::Header)
        {
            fail (DuplicateTable, part.offset);
            return false;
        }
        sub->origin = TableOrigin::Dotted;
        table = sub;
    }

    auto& last = parts.back();
    if (const Entry* found = table->find (last.key))
    {
        bool closed = true; // a value, inline table or inline array of tables
        if (const auto* sub = found->value.tableIf())
            closed = sub->origin == TableOrigin::Inline;
        else if (const auto* tables = found->value.tableArrayIf())
            closed = tables->empty() || tables->back().origin == TableOrigin::Inline;
        fail (closed ? DuplicateKey : NotAnOpenTable, last.offset);
        return false;
    }
    if (! countItem (last.offset))
        return false;
    table->insert (std::move (last.key), std::move (v), last.location);
    return true;
}

bool Parser::value (Value& out, std::size_t depth)
{
    if (! atEnd() && p[pos] == '[')
        return array (out, depth);
    if (! atEnd() && p[pos] == '{')
        return inlineTable (out, depth);
    return scalar (out);
}

bool Parser::scalar (Value& out)
{
    if (atEnd())
    {
        fail (ValueMissing, pos);
        return false;
    }
    const auto c = p[pos];
    switch (c)
    {
        case '\n': case '\r': case '#': case ',': case ']': case '}':
            fail (ValueMissing, pos);
            return false;
        case '"':
        {
            const auto where = locate (pos);
            std::string text;
            if (! basicString (text, true, maxStringBytes, StringTooLong))
                return false;
            out = Value::makeString (std::move (text), where);
            return true;
        }
        default:
            break;
    }
    if (isDigit (c) || c == '+' || c == '-' || c == 't' || c == 'f')
        return token (out);
    fail (BadValueStart, pos);
    return false;
}

bool Parser::array (Value& out, std::size_t depth)
{
    const auto where = locate (pos);
    ++pos;
    skipArraySpace();

    Array scalars;
    TableArray tables;
    bool ofTables = false;
    std::size_t count = 0;

    if (! atEnd() && p[pos] == ']')
    {
        ++pos;
        out = Value::makeArray ({}, where);
        return true;
    }
    for (;;)
    {
        if (atEnd())
        {
            fail (ArrayUnclosed, pos);
            return false;
        }
        if (count >= maxItems)
        {
            fail (TooManyElements, pos);
            return false;
        }
        const auto elementOffset = pos;
        Value element;
        if (p[pos] == '{')
        {
            if (! inlineTable (element, depth))
                return false;
            if (count > 0 && ! ofTables)
            {
                fail (MixedArray, elementOffset);
                return false;
            }
            if (! countItem (elementOffset))
                return false;
            ofTables = true;
            tables.push_back (std::move (element.asTable()));
        }
        else
        {
            if (! scalar (element))
                return false;
            if (count > 0 && (ofTables || element.kind != scalars.front().kind))
            {
                fail (MixedArray, elementOffset);
                return false;
            }
            scalars.push_back (std::move (element));
        }
        ++count;

        skipArraySpace();
        if (atEnd())
        {
            fail (ArrayUnclosed, pos);
            return false;
        }
        if (p[pos] == ',')
        {
            ++pos;
            skipArraySpace();
            if (! atEnd() && p[pos] == ']')
            {
                ++pos;
                break;
            }
            continue;
        }
        if (p[pos] == ']')
        {
            ++pos;
            break;
        }
        fail (ArraySeparator, pos);
        return false;
    }

    out = ofTables ? Value::makeTableArray (std::move (tables), where) : Value::makeArray (std::move (scalars), where);
    return true;
}

bool Parser::inlineTable (Value& out, std::size_t depth)
{
    Table table;
    table.inlineForm = true;
    table.origin = TableOrigin::Inline;
    table.location = locate (pos);
    ++pos;
    skipBlanks();
    if (! atEnd() && p[pos] == '}')
    {
        ++pos;
        const auto where = table.location;
        out = Value::makeTable (std::move (table), where);
        return true;
    }

    std::vector<KeyPart> parts;
    for (;;)
    {
        if (! keyPath (parts, depth, true))
            return false;
        if (atLineEndOrComment())
        {
            fail (InlineLineEnd, pos);
            return false;
        }
        if (p[pos] != '=')
        {
            fail (EqualsMissing, pos);
            return false;
        }
        ++pos;
        skipBlanks();
        if (atLineEndOrComment())
        {
            fail (InlineLineEnd, pos);
            return false;
        }
        Value v;
        if (! value (v, depth + parts.size()))
            return false;
        if (! storeKeyValue (table, parts, std::move (v)))
            return false;

        skipBlanks();
        if (atLineEndOrComment())
        {
            fail (InlineLineEnd, pos);
            return false;
        }
        if (p[pos] == ',')
        {
            ++pos;
            skipBlanks();
            continue;
        }
        if (p[pos] == '}')
        {
            ++pos;
            break;
        }
        fail (InlineSeparator, pos);
        return false;
    }
    const auto where = table.location;
    out = Value::makeTable (std::move (table), where);
    return true;
}

bool Parser::basicString (std::string& out, bool allowMultiLine, std::size_t limit, std::int32_t overflowCode)
{
    auto append = [&] (const unsigned char* bytes, std::size_t n, std::uint64_t offset) {
        if (out.size() + n > limit)
        {
            fail (overflowCode, offset);
            return false;
        }
        out.append (reinterpret_cast<const char*> (bytes), n);
        return true;
    };

    out.clear();
    const bool multiLine = allowMultiLine && peek (pos + 1) == '"' && peek (pos + 2) == '"';
    if (! multiLine)
    {
        ++pos;
        for (;;)
        {
            if (atEnd())
            {
                fail (Unterminated, pos);
                return false;
            }
            const auto b = p[pos];
            if (b == '"')
            {
                ++pos;
                return true;
            }
            if (b == '\n' || b == '\r')
            {
                fail (Unterminated, pos);
                return false;
            }
            if (b == '\\')
            {
                if (! escape (out, limit, overflowCode))
                    return false;
                continue;
            }
            const auto n = utf8LengthFromLead (b);
            if (! append (p + pos, n, pos))
                return false;
            pos += n;
        }
    }

    pos += 3;
    // A line end right after the opening quotes is not part of the text.
    if (peek (pos) == '\n')
        pos += 1;
    else if (peek (pos) == '\r' && peek (pos + 1) == '\n')
        pos += 2;

    static constexpr unsigned char quotes[] = { '"', '"' };
    static constexpr unsigned char lineFeed = '\n';
    for (;;)
    {
        if (atEnd())
        {
            fail (Unterminated, pos);
            return false;
        }
        const auto b = p[pos];
        if (b == '"')
        {
            std::uint64_t run = 0;
            while (pos + run < end && p[pos + run] == '"')
                ++run;
            if (run < 3)
            {
                for (std::uint64_t i = 0; i < run; ++i)
                    if (! append (quotes, 1, pos + i))
                        return false;
                pos += run;
                continue;
            }
            // Three quotes close; up to two more before them are text.
            const auto text = run - 3 < 2 ? run - 3 : 2;
            for (std::uint64_t i = 0; i < text; ++i)
                if (! append (quotes, 1, pos + i))
                    return false;
            pos += text + 3;
            return true;
        }
        if (b == '\n')
        {
            if (! append (&lineFeed, 1, pos))
                return false;
            ++pos;
            continue;
        }
        if (b == '\r')
        {
            // The prescan guarantees an LF follows; CR LF is stored as LF.
            if (! append (&lineFeed, 1, pos))
                return false;
            pos += 2;
            continue;
        }
        if (b == '\\')
        {
            const auto next = peek (pos + 1);
            if (pos + 1 < end && (isBlank (next) || next == '\n' || next == '\r'))
            {
                // A line-ending backslash trims the line end and all white space after it.
                auto at = pos + 1;
                while (at < end && isBlank (p[at]))
                    ++at;
                if (at >= end || (p[at] != '\n' && p[at] != '\r'))
                {
                    fail (BadEscape, pos + 1);
                    return false;
                }
                while (at < end && (isBlank (p[at]) || p[at] == '\n' || p[at] == '\r'))
                    ++at;
                pos = at;
                continue;
            }
            if (! escape (out, limit, overflowCode))
                return false;
            continue;
        }
        const auto n = utf8LengthFromLead (b);
        if (! append (p + pos, n, pos))
            return false;
        pos += n;
    }
}

bool Parser::escape (std::string& out, std::size_t limit, std::int32_t overflowCode)
{
    const auto backslash = pos;
    if (pos + 1 >= end)
    {
        fail (Unterminated, end);
        return false;
    }
    const auto c = p[pos + 1];
    char simple = 0;
    switch (c)
    {
        case 'b': simple = '\b'; break;
        case 't': simple = '\t'; break;
        case 'n': simple = '\n'; break;
        case 'f': simple = '\f'; break;
        case 'r': simple = '\r'; break;
        case '"': simple = '"'; break;
        case '\\': simple = '\\'; break;
        case 'u':
        case 'U':
        {
            const int digits = c == 'u' ? 4 : 8;
            std::uint32_t cp = 0;
            for (int i = 0; i < digits; ++i)
            {
                const auto at = pos + 2 + static_cast<std::uint64_t> (i);
                if (at >= end || ! isHex (p[at]))
                {
                    fail (BadUnicodeEscape, at);
                    return false;
                }
                const auto h = p[at];
                const std::uint32_t v = isDigit (h) ? h - '0' : (h | 0x20) - 'a' + 10;
                cp = (cp << 4) | v;
            }
            if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            {
                fail (BadUnicodeEscape, backslash);
                return false;
            }
            std::string encoded;
            quorvane::appendUtf8 (encoded, cp);
            if (out.size() + encoded.size() > limit)
            {
                fail (overflowCode, backslash);
                return false;
            }
            out += encoded;
            pos += 2 + static_cast<std::uint64_t> (digits);
            return true;
        }
        default:
            fail (BadEscape, pos + 1);
            return false;
    }
    if (out.size() + 1 > limit)
    {
        fail (overflowCode, backslash);
        return false;
    }
    out.push_back (simple);
    pos += 2;
    return true;
}

bool Parser::token (Value& out)
{
    const auto start = pos;
    auto stop = pos;
    while (stop < end)
    {
        const auto b = p[stop];
        if (isBlank (b) || b == '\n' || b == '\r' || b == '#' || b == ',' || b == ']' || b == '}')
            break;
        ++stop;
    }
    // A token cut short by a byte fault would be judged on a fragment; report the fault.
    if (stop == end && hasPrescanFault)
    {
        fail (prescanCode, prescanOffset);
        return false;
    }

    const auto where = locate (start);
    const std::string_view word (reinterpret_cast<const char*> (p + start), static_cast<std::size_t> (stop - start));
    if (word == "true" || word == "false")
    {
        out = Value::makeBoolean (word == "true", where);
        pos = stop;
        return true;
    }

    auto i = start;
    bool negative = false;
    if (p[i] == '+' || p[i] == '-')
    {
        negative = p[i] == '-';
        ++i;
    }

    std::uint64_t magnitude = 0;
    bool overflow = false;
    auto addDigit = [&] (unsigned char d) {
        const unsigned v = d - '0';
        if (magnitude > (UINT64_MAX - v) / 10)
            overflow = true;
        else
            magnitude = magnitude * 10 + v;
    };

    // One run of digits with single separators between digits; returns the digit count
    // or -1 when malformed.
    auto digitRun = [&] (bool fraction) -> long {
        if (i >= stop || ! isDigit (p[i]))
            return -1;
        long digits = 0;
        while (i < stop)
        {
            if (isDigit (p[i]))
            {
                if (fraction && digits == Decimal::maxPlaces)
                {
                    fail (TooManyFractionDigits, i);
                    return -2;
                }
                addDigit (p[i]);
                ++digits;
                ++i;
            }
            else if (p[i] == '_' && i + 1 < stop && isDigit (p[i + 1]))
            {
                ++i;
            }
            else
            {
                break;
            }
        }
        return digits;
    };

    const auto integerStart = i;
    const long integerDigits = digitRun (false);
    if (integerDigits < 0)
    {
        fail (BadNumber, start);
        return false;
    }
    if (integerDigits > 1 && p[integerStart] == '0')
    {
        fail (BadNumber, start);
        return false;
    }

    long places = 0;
    if (i < stop && p[i] == '.')
    {
        ++i;
        places = digitRun (true);
        if (places == -2)
            return false;
        if (places < 0)
        {
            fail (BadNumber, start);
            return false;
        }
    }
    if (i != stop)
    {
        fail (BadNumber, start);
        return false;
    }

    if (places == 0)
    {
        const std::uint64_t limit = negative ? 9223372036854775808ull : 9223372036854775807ull;
        if (overflow || magnitude > limit)
        {
            fail (IntegerRange, start);
            return false;
        }
        const auto number = negative ? static_cast<std::int64_t> (0 - magnitude) : static_cast<std::int64_t> (magnitude);
        out = Value::makeInteger (number, where);
    }
    else
    {
        if (overflow || magnitude > maxMantissa)
        {
            fail (MantissaRange, start);
            return false;
        }
        Decimal d;
        d.mantissa = negative ? -static_cast<std::int64_t> (magnitude) : static_cast<std::int64_t> (magnitude);
        d.places = static_cast<std::uint8_t> (places);
        d.negativeZero = negative && magnitude == 0;
        out = Value::makeDecimal (d, where);
    }
    pos = stop;
    return true;
}

ParseResult parse (const char* text, std::uint64_t length, std::int32_t source)
{
    Parser parser (text, length, source);
    return parser.run();
}
} // namespace quorvane::toml
