#pragma once

#include "toml/Utf8.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quorvane::toml
{
/** The kind of a value. The numbers are part of the interface: the reader and the
    writer test kinds by them, and arrays of scalars (4) stay apart from arrays of
    tables (6). */
enum class Kind : std::int32_t
{
    String = 0,
    Integer = 1,
    Decimal = 2,
    Boolean = 3,
    Array = 4,
    Table = 5,
    TableArray = 6,
};

/** A fixed-point number: mantissa / 10^places. Places stay as written (0.5 and 0.500
    differ), so a document reads back exactly as it was written. */
struct Decimal
{
    std::int64_t mantissa = 0;
    std::uint8_t places = 1;
    bool negativeZero = false;

    /** The largest mantissa magnitude: every such integer is exact in a double, so the
        conversion to double is one correctly rounded division. */
    static constexpr std::int64_t maxMantissa = 9007199254740992; // 2^53
    static constexpr int maxPlaces = 9;

    bool isValid() const noexcept
    {
        return places >= 1 && places <= maxPlaces && mantissa >= -maxMantissa && mantissa <= maxMantissa
               && (! negativeZero || mantissa == 0);
    }

    /** mantissa / 10^places in double arithmetic; -0.0 for a negative zero. Meaningful
        for valid decimals only. */
    double toDouble() const noexcept;
};

/** Where a key, value or table began in the parsed text; all zero for values built by
    program code. Columns count characters (bytes that are not UTF-8 continuation
    bytes). */
struct Location
{
    std::uint32_t line = 0;
    std::uint32_t column = 0;
    std::int32_t source = 0;

    bool operator== (const Location&) const = default;
};

/** How a table came into being; decides which later definitions the parser allows. */
enum class TableOrigin : std::int32_t
{
    Implicit = 0,
    Dotted = 1,
    Header = 2,
    Inline = 3,
};

/** One node of a table's key index. Children are 1-based entry numbers (0 for none),
    so the index stays valid when the sequences grow and move in memory. */
struct IndexNode
{
    std::uint64_t left = 0;
    std::uint64_t right = 0;
    std::int32_t height = 1;
};

struct Entry;
struct Value;

/** A table: keys in insertion order, found through a height-balanced search tree over
    the entries in byte order of their keys. Entries are never removed or reordered. */
struct Table
{
    bool inlineForm = false;
    Location location;
    std::vector<Entry> entries;
    std::vector<IndexNode> index;
    std::uint64_t root = 0;
    TableOrigin origin = TableOrigin::Implicit;

    /** Appends the entry when the key is absent and returns true; when the key is
        present returns false and changes nothing. */
    bool insert (std::string key, Value value, Location keyLocation = {});

    /** The entry holding key, or nullptr. Never allocates. */
    const Entry* find (std::string_view key) const noexcept;
    Entry* find (std::string_view key) noexcept;

    /** Position in entries of the entry holding key, or -1. Never allocates. */
    std::ptrdiff_t findPosition (std::string_view key) const noexcept;

    std::size_t size() const noexcept;
    bool empty() const noexcept;

private:
    std::uint64_t insertNode (std::uint64_t node, std::uint64_t added);
    std::uint64_t rotateLeft (std::uint64_t node);
    std::uint64_t rotateRight (std::uint64_t node);
    std::int32_t heightOf (std::uint64_t node) const noexcept;
    void updateHeight (std::uint64_t node) noexcept;
};

/** Key order: unsigned bytes over the shorter length, then the shorter key first. */
int compareKeys (std::string_view a, std::string_view b) noexcept;

using Array = std::vector<Value>;
using TableArray = std::vector<Table>;

/** Holds the table of a Table value out of line, so that the far more common scalar
    values stay small. Copies are deep; a moved-from box reads as an empty table. */
class TableBox
{
public:
    TableBox() = default;
    explicit TableBox (Table table);
    TableBox (const TableBox& other);
    TableBox (TableBox&&) noexcept = default;
    TableBox& operator= (const TableBox& other);
    TableBox& operator= (TableBox&&) noexcept = default;
    ~TableBox() = default;

    const Table& get() const noexcept { return held ? *held : empty(); }
    Table& get();

private:
    std::unique_ptr<Table> held;
    static const Table& empty() noexcept;
};

/** A value of one of the seven kinds. It owns its payload: copies are deep, and there is
    no sharing and no parent pointer. The payload's alternative index equals its kind. */
struct Value
{
    std::variant<std::string, std::int64_t, Decimal, bool, Array, TableBox, TableArray> payload;
    Kind kind = Kind::String;
    Location location;

    Value() = default;

    static Value makeString (std::string text, Location where = {});
    static Value makeInteger (std::int64_t number, Location where = {});
    static Value makeDecimal (Decimal number, Location where = {});
    static Value makeBoolean (bool flag, Location where = {});
    static Value makeArray (Array elements, Location where = {});
    static Value makeTable (Table table, Location where = {});
    static Value makeTableArray (TableArray tables, Location where = {});

    /** Typed access; the value must hold that kind. The pointer forms give nullptr for
        another kind. */
    const std::string& asString() const { return std::get<std::string> (payload); }
    std::int64_t asInteger() const { return std::get<std::int64_t> (payload); }
    const Decimal& asDecimal() const { return std::get<Decimal> (payload); }
    bool asBoolean() const { return std::get<bool> (payload); }
    const Array& asArray() const { return std::get<Array> (payload); }
    Array& asArray() { return std::get<Array> (payload); }
    const Table& asTable() const { return std::get<TableBox> (payload).get(); }
    Table& asTable() { return std::get<TableBox> (payload).get(); }
    const TableArray& asTableArray() const { return std::get<TableArray> (payload); }
    TableArray& asTableArray() { return std::get<TableArray> (payload); }

    const std::string* stringIf() const noexcept { return kind == Kind::String ? std::get_if<std::string> (&payload) : nullptr; }
    const std::int64_t* integerIf() const noexcept { return kind == Kind::Integer ? std::get_if<std::int64_t> (&payload) : nullptr; }
    const Decimal* decimalIf() const noexcept { return kind == Kind::Decimal ? std::get_if<Decimal> (&payload) : nullptr; }
    const bool* booleanIf() const noexcept { return kind == Kind::Boolean ? std::get_if<bool> (&payload) : nullptr; }
    const Array* arrayIf() const noexcept { return kind == Kind::Array ? std::get_if<Array> (&payload) : nullptr; }
    const Table* tableIf() const noexcept
    {
        const auto* box = kind == Kind::Table ? std::get_if<TableBox> (&payload) : nullptr;
        return box != nullptr ? &box->get() : nullptr;
    }
    Table* tableIf()
    {
        auto* box = kind == Kind::Table ? std::get_if<TableBox> (&payload) : nullptr;
        return box != nullptr ? &box->get() : nullptr;
    }
    const TableArray* tableArrayIf() const noexcept { return kind == Kind::TableArray ? std::get_if<TableArray> (&payload) : nullptr; }
    TableArray* tableArrayIf() noexcept { return kind == Kind::TableArray ? std::get_if<TableArray> (&payload) : nullptr; }
};

struct Entry
{
    std::string key;
    Value value;
    Location keyLocation;
};

inline TableBox::TableBox (Table table) : held (std::make_unique<Table> (std::move (table))) {}
inline TableBox::TableBox (const TableBox& other) : held (other.held ? std::make_unique<Table> (*other.held) : nullptr) {}
inline TableBox& TableBox::operator= (const TableBox& other)
{
    if (this != &other)
        held = other.held ? std::make_unique<Table> (*other.held) : nullptr;
    return *this;
}
inline Table& TableBox::get()
{
    if (! held)
        held = std::make_unique<Table>();
    return *held;
}

inline std::size_t Table::size() const noexcept { return entries.size(); }
inline bool Table::empty() const noexcept { return entries.empty(); }

} // namespace quorvane::toml
