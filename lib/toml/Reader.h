#pragma once

#include "toml/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::toml
{
enum class DiagnosticKind : std::int32_t
{
    Missing = 0,    // a required key is absent; at the table's location
    WrongType = 1,  // the key holds another kind; at the value's location
    OutOfRange = 2, // the number lies outside the bounds; at the value's location
    Unknown = 3,    // no read consumed the key; at the key's location
};

struct Diagnostic
{
    DiagnosticKind kind = DiagnosticKind::Missing;
    std::int32_t warning = 0; // non-zero: the finding does not make the read fail
    std::string path;         // prefix, ".", then the key as appendKey writes it
    Location location;
};

/** Inclusive bounds; an absent bound does not limit. */
struct IntegerBounds
{
    std::optional<std::int64_t> min;
    std::optional<std::int64_t> max;
};

struct DecimalBounds
{
    std::optional<double> min;
    std::optional<double> max;
};

/** Reads named, typed values out of one table and records every problem as a
    diagnostic instead of stopping. Every read returns true and writes `out` only on
    success; on failure `out` keeps the caller's default. */
class Reader
{
public:
    Reader (const Table& table, std::vector<Diagnostic>& diagnostics, std::int32_t unknownAsWarning, std::string path);

    Reader (const Reader&) = delete;
    Reader& operator= (const Reader&) = delete;

    /** The value under key, whatever its kind, marking it consumed; nullptr when absent
        (a required key then adds Missing). */
    const Value* take (std::string_view key, bool optional);

    bool readInteger (std::string_view key, std::int64_t& out, IntegerBounds bounds, bool optional);
    bool readDecimal (std::string_view key, double& out, DecimalBounds bounds, bool optional);
    bool readString (std::string_view key, std::string& out, bool optional);
    bool readBool (std::string_view key, bool& out, bool optional);

    /** Adds an Unknown finding for every key no read consumed, in insertion order.
        A second call does nothing. */
    void finish();

    const Table& table;
    std::vector<Diagnostic>& diagnostics;
    std::int32_t unknownAsWarning = 0;
    std::string path;
    std::vector<bool> consumed;
    bool finished = false;

private:
    void report (DiagnosticKind kind, std::string_view key, Location location, std::int32_t warning = 0);
};
} // namespace quorvane::toml
