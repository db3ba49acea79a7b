#pragma once

#include "toml/Value.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvane::toml
{
/** Limits shared by the writer, the write check and the parser. */
inline constexpr std::uint64_t maxTextBytes = 1048576;
inline constexpr std::uint64_t maxItems = 65536;
inline constexpr unsigned maxDepth = 16;
inline constexpr std::size_t maxKeyBytes = 256;
inline constexpr std::size_t maxStringBytes = 65536;

/** The state of one write. Every step returns at once when failed is set; a failed
    write leaves no usable text. */
struct Writer
{
    std::string text;
    std::uint64_t count = 0;
    bool failed = false;
};

/** The write without the text: the bytes the writer would produce. */
struct SizeCheck
{
    std::uint64_t size = 0;
    std::uint64_t count = 0;
    bool failed = false;
};

/** The canonical text of a table, or the empty string when the write fails (an empty
    table also gives the empty string). */
std::string toText (const Table& table);

/** Writes one table's keys and then, recursively, its sub-tables and arrays of tables,
    each under its own header. path is the table's header path as written. */
void writeTable (Writer& writer, const Table& table, const std::string& path, unsigned depth);
void writeValue (Writer& writer, const Value& value, unsigned depth, bool multiLine);
void writeScalar (Writer& writer, const Value& value, bool multiLine);
void writeInlineTable (Writer& writer, const Table& table, unsigned depth);
void writeHeader (Writer& writer, const std::string& path, bool arrayOfTables);

/** Appends a key bare when it is non-empty and only A-Z a-z 0-9 _ -, else quoted. */
void appendKey (std::string& text, std::string_view key);

/** Appends one byte of a basic string with the escaping the writer uses. */
void appendEscaped (std::string& text, unsigned char byte);

/** Mirrors writeTable and its steps one to one, counting bytes in place of writing
    them; fails exactly where the writer fails. */
void checkTable (SizeCheck& check, const Table& table, std::uint64_t pathLength, unsigned depth);
void checkValue (SizeCheck& check, const Value& value, unsigned depth, bool multiLine);
void checkScalar (SizeCheck& check, const Value& value, bool multiLine);
void checkInlineTable (SizeCheck& check, const Table& table, unsigned depth);
} // namespace quorvane::toml
