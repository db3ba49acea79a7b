/*
 * Pulls typed values out of one parsed table and collects problems in a caller-owned list, so one
 * pass can show several faults. Each typed read goes through the same lookup, which marks the key
 * as consumed, then checks kind and, for numbers, range before it touches the output. The closing
 * step turns whatever was never marked into findings, so it belongs after the last read.
 */
#include "toml/Reader.h"

#include "toml/Writer.h"

namespace quorvane::toml
{
// Table and diagnostics are held by reference, so both must outlive the reader.
Reader::Reader (const Table& t, std::vector<Diagnostic>& d, std::int32_t unknownWarning, std::string prefix)
    : table (t), diagnostics (d), unknownAsWarning (unknownWarning), path (std::move (prefix)),
      consumed (t.entries.size(), false)
{
}

// With path "server" and key "port" the finding is named "server.port"; an empty path leaves out
// the dot.
void Reader::report (DiagnosticKind kind, std::string_view key, Location location, std::int32_t warning)
{
    Diagnostic d;
    d.kind = kind;
    d.warning = warning;
    d.path = path;
    if (! path.empty())
        d.path.push_back ('.');
    appendKey (d.path, key);
    d.location = location;
    diagnostics.push_back (std::move (d));
}

const Value* Reader::take (std::string_view key, bool optional)
{
    const auto at = table.findPosition (key);
    if (at < 0)
    {
        if (! optional)
            report (DiagnosticKind::Missing, key, table.location);
        return nullptr;
    }
    const auto position = static_cast<std::size_t> (at);
    // The table may have grown since construction; it is read-only to us, but be safe.
    if (position >= consumed.size())
        consumed.resize (table.entries.size(), false);
    // Marked before the caller checks the kind, so a value of the wrong kind is not reported a
    // second time as Unknown.
    consumed[position] = true;
    // Points into the table's own entries, so it must not be kept across changes to them.
    return &table.entries[position].value;
}

bool Reader::readInteger (std::string_view key, std::int64_t& out, IntegerBounds bounds, bool optional)
{
    const auto* value = take (key, optional);
    if (value == nullptr)
        return false;
    const auto* number = value->integerIf();
    if (number == nullptr)
    {
        report (DiagnosticKind::WrongType, key, value->location);
        return false;
    }
    if ((bounds.min && *number < *bounds.min) || (bounds.max && *number > *bounds.max))
    {
        report (DiagnosticKind::OutOfRange, key, value->location);
        return false;
    }
    out = *number;
    return true;
}

bool Reader::readDecimal (std::string_view key, double& out, DecimalBounds bounds, bool optional)
{
    // The largest n whose tenfold still fits the decimal mantissa range of 2^53.
    constexpr std::int64_t largestIntegerAsDecimal = 900719925474099;

    const auto* value = take (key, optional);
    if (value == nullptr)
        return false;

    Decimal decimal;
    if (const auto* integer = value->integerIf())
    {
        // Checked before the multiplication below, which therefore cannot overflow.
        if (*integer > largestIntegerAsDecimal || *integer < -largestIntegerAsDecimal)
        {
            report (DiagnosticKind::OutOfRange, key, value->location);
            return false;
        }
        // An integer is accepted as a decimal with one place: 42 becomes mantissa 420 with places
        // 1.
        decimal.mantissa = *integer * 10;
        decimal.places = 1;
    }
    else if (const auto* d = value->decimalIf())
    {
        if (! d->isValid())
        {
            report (DiagnosticKind::OutOfRange, key, value->location);
            return false;
        }
        decimal = *d;
    }
    else
    {
        report (DiagnosticKind::WrongType, key, value->location);
        return false;
    }

    // Both branches convert here, so bounds are compared with the same double that the caller
    // receives.
    const double number = decimal.toDouble();
    if ((bounds.min && number < *bounds.min) || (bounds.max && number > *bounds.max))
    {
        report (DiagnosticKind::OutOfRange, key, value->location);
        return false;
    }
    out = number;
    return true;
}

bool Reader::readString (std::string_view key, std::string& out, bool optional)
{
    const auto* value = take (key, optional);
    if (value == nullptr)
        return false;
    const auto* text = value->stringIf();
    if (text == nullptr)
    {
        report (DiagnosticKind::WrongType, key, value->location);
        return false;
    }
    out = *text;
    return true;
}

bool Reader::readBool (std::string_view key, bool& out, bool optional)
{
    const auto* value = take (key, optional);
    if (value == nullptr)
        return false;
    const auto* flag = value->booleanIf();
    if (flag == nullptr)
    {
        report (DiagnosticKind::WrongType, key, value->location);
        return false;
    }
    out = *flag;
    return true;
}

void Reader::finish()
{
    if (finished)
        return;
    finished = true;
    // Entries beyond the end of consumed were added after the last resize and count as unread; the
    // size test must come first to keep the index in range.
    for (std::size_t i = 0; i < table.entries.size(); ++i)
        if (i >= consumed.size() || ! consumed[i])
            report (DiagnosticKind::Unknown, table.entries[i].key, table.entries[i].keyLocation, unknownAsWarning);
}
} // namespace quorvane::toml
