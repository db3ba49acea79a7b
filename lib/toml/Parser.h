#pragma once

#include "toml/Value.h"

#include <cstdint>
#include <string_view>
#include <variant>

namespace quorvane::toml
{
/** Why a text was rejected. The codes are numbers only (0..31); line and column follow
    the rule of Location for the byte offset of the fault. */
struct ParseError
{
    std::int32_t code = 0;
    std::uint32_t line = 0;
    std::uint32_t column = 0;

    bool operator== (const ParseError&) const = default;
};

/** Either the parsed document (its root table) or the error, never both. */
class ParseResult
{
public:
    explicit ParseResult (Table document) : outcome (std::move (document)) {}
    explicit ParseResult (ParseError error) : outcome (error) {}

    bool ok() const noexcept { return outcome.index() == 0; }
    explicit operator bool() const noexcept { return ok(); }

    /** Only when ok(). */
    const Table& document() const& { return std::get<Table> (outcome); }
    Table& document() & { return std::get<Table> (outcome); }
    Table&& document() && { return std::get<Table> (std::move (outcome)); }

    /** Only when not ok(). */
    const ParseError& error() const { return std::get<ParseError> (outcome); }

private:
    std::variant<Table, ParseError> outcome;
};

/** Parses the accepted subset of TOML: basic strings, decimal integers, fixed-point
    decimals without exponents, booleans, arrays of one kind, inline tables, tables and
    arrays of tables. Stops at the first fault. Accepts only documents the writer can
    write back within its limits. The text needs no terminating zero; source is copied
    into every location of the document. Keeps no state between calls. */
ParseResult parse (const char* text, std::uint64_t length, std::int32_t source);

inline ParseResult parse (std::string_view text, std::int32_t source = 0)
{
    return parse (text.data(), text.size(), source);
}
} // namespace quorvane::toml
