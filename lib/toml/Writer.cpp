/*
 * Turns a table into TOML text, or measures that text without building it. One set of templates
 * walks the data: with TextOut it appends to a Writer, with CountOut it adds lengths to a
 * SizeCheck. In a table the plain keys come first, then sub-tables under [path] headers, then
 * arrays of tables under [[path]] headers, and each section recurses one level deeper. The target
 * carries its failed flag and item count through the whole walk; once the flag is set the walk
 * unwinds, and toText discards the partial text.
 */
#include "toml/Writer.h"

#include <charconv>

namespace quorvane::toml
{
namespace
{
bool isBareKeyByte (unsigned char c) noexcept
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool isBareKey (std::string_view key) noexcept
{
    // An empty key is legal only in quotes.
    if (key.empty())
        return false;
    for (const char c : key)
        if (! isBareKeyByte (static_cast<unsigned char> (c)))
            return false;
    return true;
}

// Tab is written as it is, and the other four excluded control bytes have two-character escapes.
bool needsUnicodeEscape (unsigned char b) noexcept
{
    return (b < 0x20 && b != 0x08 && b != 0x09 && b != 0x0A && b != 0x0C && b != 0x0D) || b == 0x7F;
}

// Must equal the number of bytes appendEscaped appends for the same byte. Change both together, or
// the measured size no longer matches the text.
std::uint64_t escapedSize (unsigned char b) noexcept
{
    switch (b)
    {
        case 0x08: case 0x0A: case 0x0C: case 0x0D: case '"': case '\\':
            return 2;
        default:
            return needsUnicodeEscape (b) ? 6 : 1;
    }
}

std::uint64_t keySize (std::string_view key) noexcept
{
    if (isBareKey (key))
        return key.size();
    // Starts at 2 for the quotes, so the key a b takes 2 + 3 = 5 bytes.
    std::uint64_t n = 2;
    for (const char c : key)
        n += escapedSize (static_cast<unsigned char> (c));
    return n;
}

// Bytes from 0x80 up are written unescaped, so the text is valid UTF-8 only if its keys are.
bool keyAllowed (std::string_view key) noexcept
{
    return key.size() <= maxKeyBytes && isWellFormedUtf8 (key);
}

// The writer and the write check share one walk over the table, parameterised by what
// they do with the bytes, so the check cannot drift from the writer: it fails exactly
// where the writer fails and counts exactly what the writer would append.
struct TextOut
{
    Writer& w;
    using Path = std::string;

    bool failed() const noexcept { return w.failed; }
    void fail() noexcept { w.failed = true; }
    std::uint64_t& count() noexcept { return w.count; }
    std::uint64_t size() const noexcept { return w.text.size(); }
    void put (std::string_view s) { w.text.append (s); }
    void putEscaped (unsigned char b) { appendEscaped (w.text, b); }
    void putKey (std::string_view key) { appendKey (w.text, key); }
    void putPath (const Path& path) { w.text.append (path); }

    static Path subPath (const Path& path, bool dot, std::string_view key)
    {
        // Works on a copy, so that sibling sections extend the same unchanged parent path. Quoting
        // keeps a dot inside a key apart from the separator: path a with key b.c gives a."b.c".
        Path sub = path;
        if (dot)
            sub.push_back ('.');
        appendKey (sub, key);
        return sub;
    }
};

// Here a path is only its length in bytes, which is all that a header's size depends on, so no
// path strings are built.
struct CountOut
{
    SizeCheck& c;
    using Path = std::uint64_t;

    bool failed() const noexcept { return c.failed; }
    void fail() noexcept { c.failed = true; }
    std::uint64_t& count() noexcept { return c.count; }
    std::uint64_t size() const noexcept { return c.size; }
    void put (std::string_view s) noexcept { c.size += s.size(); }
    void putEscaped (unsigned char b) noexcept { c.size += escapedSize (b); }
    void putKey (std::string_view key) noexcept { c.size += keySize (key); }
    void putPath (Path length) noexcept { c.size += length; }

    static Path subPath (Path length, bool dot, std::string_view key) noexcept
    {
        // Path a has length 1, so adding the key b gives 1 + 1 + 1 = 3, the length of a.b.
        return length + (dot ? 1 : 0) + keySize (key);
    }
};

template <typename Out>
bool overLimit (Out& out)
{
    // Tested after bytes are added, so the text may pass the limit by the latest piece before the
    // walk stops. Exactly maxTextBytes is accepted.
    if (out.size() > maxTextBytes)
    {
        out.fail();
        return true;
    }
    return false;
}

template <typename Out>
bool countItem (Out& out)
{
    // The count runs over the whole walk, not per table, and takes in keys and the elements of
    // arrays of tables. Exactly maxItems items are accepted.
    if (++out.count() > maxItems)
    {
        out.fail();
        return false;
    }
    return true;
}

template <typename Out>
void scalarOut (Out& out, const Value& value, bool multiLine)
{
    if (out.failed())
        return;

    // The longest 64-bit integer takes 20 characters with its sign, so the to_chars calls below
    // cannot run out of room.
    char digits[32];
    switch (value.kind)
    {
        case Kind::Boolean:
        {
            // The kind and the payload are public fields and can disagree; the pointer is then
            // null and the write fails instead of throwing.
            const auto* flag = value.booleanIf();
            if (flag == nullptr)
                return out.fail();
            out.put (*flag ? "true" : "false");
            break;
        }
        case Kind::Integer:
        {
            const auto* number = value.integerIf();
            if (number == nullptr)
                return out.fail();
            const auto end = std::to_chars (digits, digits + sizeof (digits), *number).ptr;
            out.put (std::string_view (digits, static_cast<std::size_t> (end - digits)));
            break;
        }
        case Kind::Decimal:
        {
            const auto* number = value.decimalIf();
            if (number == nullptr || ! number->isValid())
                return out.fail();
            // Mantissa -1050 with 3 places gives scale 1000, whole part 1 and remainder 50, which
            // is padded to 050: the result is -1.050. Valid places stop at 9, so the scale cannot
            // overflow.
            std::uint64_t scale = 1;
            for (int i = 0; i < number->places; ++i)
                scale *= 10;
            const bool negative = number->mantissa < 0;
            const auto magnitude = negative ? 0 - static_cast<std::uint64_t> (number->mantissa)
                                            : static_cast<std::uint64_t> (number->mantissa);
            // The sign is written apart from the digits because a whole part of 0 would lose it,
            // as in -0.5.
            if (negative || number->negativeZero)
                out.put ("-");
            auto end = std::to_chars (digits, digits + sizeof (digits), magnitude / scale).ptr;
            out.put (std::string_view (digits, static_cast<std::size_t> (end - digits)));
            out.put (".");
            // The fraction keeps exactly `places` digits, leading zeros included.
            end = std::to_chars (digits, digits + sizeof (digits), magnitude % scale).ptr;
            const auto written = static_cast<std::size_t> (end - digits);
            for (auto i = written; i < number->places; ++i)
                out.put ("0");
            out.put (std::string_view (digits, written));
            break;
        }
        case Kind::String:
        {
            const auto* text = value.stringIf();
            if (text == nullptr || text->size() > maxStringBytes || ! isWellFormedUtf8 (*text))
                return out.fail();
            const auto n = text->size();
            if (multiLine && text->find ('\n') != std::string::npos)
            {
                // TOML readers drop a line break right after the opening delimiter, so this one
                // does not become part of the string, and a break that starts the text itself
                // survives.
                out.put ("\"\"\"\n");
                for (std::size_t i = 0; i < n; ++i)
                {
                    const auto b = static_cast<unsigned char> ((*text)[i]);
                    // Only the line feed is written raw. A carriage return goes through
                    // putEscaped, so a CR LF pair becomes \r followed by a real line break and
                    // keeps both bytes.
                    if (b == '\n')
                        out.put ("\n");
                    else if (b == '"')
                        // A quote stays plain only where it cannot join others into a
                        // closing delimiter: followed by a byte that is not a quote.
                        out.put (i + 1 < n && (*text)[i + 1] != '"' ? "\"" : "\\\"");
                    else
                        out.putEscaped (b);
                }
                // A quote at the very end of the text was escaped above, so it cannot merge with
                // this delimiter.
                out.put ("\"\"\"");
            }
            else
            {
                out.put ("\"");
                for (const char c : *text)
                    out.putEscaped (static_cast<unsigned char> (c));
                out.put ("\"");
            }
            break;
        }
        // Arrays and tables are not scalars. As valueOut sends array elements here, this also
        // refuses arrays nested in arrays.
        default:
            return out.fail();
    }
    overLimit (out);
}

// Declared ahead because inlineTableOut and valueOut call each other.
template <typename Out>
void valueOut (Out& out, const Value& value, unsigned depth, bool multiLine);

template <typename Out>
void inlineTableOut (Out& out, const Table& table, unsigned depth)
{
    if (out.failed())
        return;
    if (depth > maxDepth)
        return out.fail();
    // An empty table is accepted even at maxDepth, because it has no keys that would lie deeper;
    // one with entries is refused there.
    if (table.entries.empty())
    {
        out.put ("{}");
        return;
    }
    if (depth == maxDepth)
        return out.fail();

    out.put ("{ ");
    bool first = true;
    for (const auto& entry : table.entries)
    {
        if (! countItem (out))
            return;
        if (! keyAllowed (entry.key))
            return out.fail();
        if (! first)
            out.put (", ");
        first = false;
        out.putKey (entry.key);
        out.put (" = ");
        // Passing false keeps strings and arrays of tables inside the braces on one line.
        valueOut (out, entry.value, depth + 1, false);
        // Testing the size after each entry stops a large table soon after the limit is passed,
        // not at its end.
        if (out.failed() || overLimit (out))
            return;
    }
    out.put (" }");
}

template <typename Out>
void valueOut (Out& out, const Value& value, unsigned depth, bool multiLine)
{
    if (out.failed())
        return;

    switch (value.kind)
    {
        case Kind::TableArray:
        {
            const auto* tables = value.tableArrayIf();
            // An empty array of tables would be written as [], just like an empty array of
            // scalars, so its kind would be lost; it is refused instead.
            if (tables == nullptr || tables->empty() || tables->size() > maxItems)
                return out.fail();
            out.put (multiLine ? "[\n" : "[");
            bool first = true;
            for (const auto& table : *tables)
            {
                if (! countItem (out))
                    return;
                if (multiLine)
                    out.put ("    ");
                else if (! first)
                    out.put (", ");
                first = false;
                // The depth is passed on unchanged, since the array adds no key of its own.
                inlineTableOut (out, table, depth);
                // The comma also follows the last element, which TOML allows in arrays.
                if (multiLine)
                    out.put (",\n");
                if (out.failed() || overLimit (out))
                    return;
            }
            out.put ("]");
            return;
        }
        case Kind::Table:
        {
            const auto* table = value.tableIf();
            if (table == nullptr)
                return out.fail();
            inlineTableOut (out, *table, depth);
            return;
        }
        case Kind::Array:
        {
            const auto* elements = value.arrayIf();
            if (elements == nullptr || elements->size() > maxItems)
                return out.fail();
            out.put ("[");
            for (std::size_t i = 0; i < elements->size(); ++i)
            {
                const auto& element = (*elements)[i];
                // All elements must share the kind of the first. An empty array never enters the
                // loop, so element 0 is read only when it exists, and the output is [].
                if (element.kind != (*elements)[0].kind)
                    return out.fail();
                if (i > 0)
                    out.put (", ");
                scalarOut (out, element, false);
                if (out.failed())
                    return;
            }
            out.put ("]");
            return;
        }
        default:
            scalarOut (out, value, multiLine);
            return;
    }
}

template <typename Out>
void headerOut (Out& out, const typename Out::Path& path, bool arrayOfTables)
{
    if (out.failed())
        return;
    // A blank line separates sections, but none is put at the start of the text. Only the size so
    // far decides this, so text already in the target counts too.
    if (out.size() != 0)
        out.put ("\n");
    out.put (arrayOfTables ? "[[" : "[");
    out.putPath (path);
    out.put (arrayOfTables ? "]]\n" : "]\n");
    overLimit (out);
}

bool isSection (const Value& value) noexcept
{
    const auto* table = value.tableIf();
    return table != nullptr && ! table->inlineForm;
}

// One table that is not inline puts the whole array under [[path]] headers, because a key cannot
// be split between the two forms. An empty array also counts as a section, which leads tableOut to
// refuse it.
bool isTableArraySection (const Value& value) noexcept
{
    const auto* tables = value.tableArrayIf();
    if (tables == nullptr)
        return false;
    if (tables->empty())
        return true;
    for (const auto& table : *tables)
        if (! table.inlineForm)
            return true;
    return false;
}

// The caller has already written the header of this table, if it has one; path only serves to
// build the headers below it. Depth 0 is the root, which has neither.
template <typename Out>
void tableOut (Out& out, const Table& table, const typename Out::Path& path, unsigned depth)
{
    if (out.failed())
        return;
    if (depth > maxDepth)
        return out.fail();

    // Plain keys must come before any header, since TOML gives keys after a header to that
    // header's table. This pass also counts and checks the keys of the sections it skips, so the
    // later passes need not do it again.
    for (const auto& entry : table.entries)
    {
        if (! countItem (out))
            return;
        // A table at the deepest level has no room for keys: their paths would be too long.
        if (depth == maxDepth)
            return out.fail();
        if (! keyAllowed (entry.key))
            return out.fail();
        if (isSection (entry.value) || isTableArraySection (entry.value))
            continue;
        out.putKey (entry.key);
        out.put (" = ");
        valueOut (out, entry.value, depth + 1, true);
        out.put ("\n");
        if (out.failed() || overLimit (out))
            return;
    }

    for (const auto& entry : table.entries)
    {
        if (! isSection (entry.value))
            continue;
        // Keys directly under the root get no leading dot: the root's a gives [a], and its
        // sub-table b gives [a.b].
        const auto sub = Out::subPath (path, depth != 0, entry.key);
        headerOut (out, sub, false);
        // No test is needed after headerOut, because tableOut returns at once when the target has
        // failed.
        tableOut (out, *entry.value.tableIf(), sub, depth + 1);
        if (out.failed())
            return;
    }

    // Insertion order holds within a pass but not across passes: an array of tables added before a
    // sub-table is still written after it.
    for (const auto& entry : table.entries)
    {
        if (! isTableArraySection (entry.value))
            continue;
        const auto& tables = *entry.value.tableArrayIf();
        if (tables.empty() || tables.size() > maxItems)
            return out.fail();
        const auto sub = Out::subPath (path, depth != 0, entry.key);
        // The same header is repeated for each element. A key with two tables counts as three
        // items, one for the key and two here, besides the keys inside them.
        for (const auto& element : tables)
        {
            if (! countItem (out))
                return;
            headerOut (out, sub, true);
            tableOut (out, element, sub, depth + 1);
            if (out.failed())
                return;
        }
    }
}
} // namespace

void appendEscaped (std::string& text, unsigned char b)
{
    switch (b)
    {
        case 0x08: text.append ("\\b"); return;
        case 0x0A: text.append ("\\n"); return;
        case 0x0C: text.append ("\\f"); return;
        case 0x0D: text.append ("\\r"); return;
        case '"': text.append ("\\\""); return;
        case '\\': text.append ("\\\\"); return;
        default: break;
    }
    if (needsUnicodeEscape (b))
    {
        static constexpr char hex[] = "0123456789ABCDEF";
        text.append ("\\u00");
        text.push_back (hex[b >> 4]);
        text.push_back (hex[b & 0x0F]);
        return;
    }
    // Multi-byte characters pass through one byte at a time and come out unchanged.
    text.push_back (static_cast<char> (b));
}

void appendKey (std::string& text, std::string_view key)
{
    if (isBareKey (key))
    {
        text.append (key);
        return;
    }
    text.push_back ('"');
    for (const char c : key)
        appendEscaped (text, static_cast<unsigned char> (c));
    text.push_back ('"');
}

// The result is empty both for a failed write and for a table without entries. A caller that must
// tell them apart can use writeTable and read the writer's failed flag.
std::string toText (const Table& table)
{
    Writer writer;
    writeTable (writer, table, std::string(), 0);
    if (writer.failed)
        return {};
    // A member of a local object is not moved implicitly on return, so without the move the text
    // would be copied.
    return std::move (writer.text);
}

// The path goes into headers as it stands, so its keys must already be joined and quoted as
// appendKey does it. The writer keeps its text, count and failure from earlier calls, and after a
// failure nothing more is written.
void writeTable (Writer& writer, const Table& table, const std::string& path, unsigned depth)
{
    TextOut out { writer };
    tableOut (out, table, path, depth);
}

// At depth 0 an inline table may nest as deep as the limit allows; within a table, tableOut passes
// that table's depth plus one.
void writeValue (Writer& writer, const Value& value, unsigned depth, bool multiLine)
{
    TextOut out { writer };
    valueOut (out, value, depth, multiLine);
}

void writeScalar (Writer& writer, const Value& value, bool multiLine)
{
    TextOut out { writer };
    scalarOut (out, value, multiLine);
}

void writeInlineTable (Writer& writer, const Table& table, unsigned depth)
{
    TextOut out { writer };
    inlineTableOut (out, table, depth);
}

// Appends the header line alone; the keys of the section have to follow from a separate call.
void writeHeader (Writer& writer, const std::string& path, bool arrayOfTables)
{
    TextOut out { writer };
    headerOut (out, path, arrayOfTables);
}

// To match writeTable, pathLength must be the byte length of the path given there, with the same
// depth.
void checkTable (SizeCheck& check, const Table& table, std::uint64_t pathLength, unsigned depth)
{
    CountOut out { check };
    tableOut (out, table, pathLength, depth);
}

// Sizes add up in check over several calls, so a document can be measured piece by piece in the
// order it would be written.
void checkValue (SizeCheck& check, const Value& value, unsigned depth, bool multiLine)
{
    CountOut out { check };
    valueOut (out, value, depth, multiLine);
}

void checkScalar (SizeCheck& check, const Value& value, bool multiLine)
{
    CountOut out { check };
    scalarOut (out, value, multiLine);
}

// Counts the braces, separators and keys on one line, and stops at the same depth as
// writeInlineTable.
void checkInlineTable (SizeCheck& check, const Table& table, unsigned depth)
{
    CountOut out { check };
    inlineTableOut (out, table, depth);
}
} // namespace quorvane::toml
