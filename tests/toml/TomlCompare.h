#pragma once

// Content equality of documents for round-trip checks: kinds, payloads and keys
// (looked up by name, since the writer puts plain keys before sub-tables). Locations,
// origins, inline flags and the shape of the key index do not take part.

#include "toml/Value.h"

namespace quorvane::toml::testing
{
inline bool sameContent (const Table& a, const Table& b);
inline bool sameContent (const Value& a, const Value& b);

template <typename List>
bool sameElements (const List& x, const List& y)
{
    if (x.size() != y.size())
        return false;
    for (std::size_t i = 0; i < x.size(); ++i)
        if (! sameContent (x[i], y[i]))
            return false;
    return true;
}

inline bool sameContent (const Value& a, const Value& b)
{
    if (a.kind != b.kind || a.payload.index() != b.payload.index())
        return false;
    switch (a.kind)
    {
        case Kind::String: return a.asString() == b.asString();
        case Kind::Integer: return a.asInteger() == b.asInteger();
        case Kind::Decimal:
        {
            const auto& x = a.asDecimal();
            const auto& y = b.asDecimal();
            return x.mantissa == y.mantissa && x.places == y.places && x.negativeZero == y.negativeZero;
        }
        case Kind::Boolean: return a.asBoolean() == b.asBoolean();
        case Kind::Array: return sameElements (a.asArray(), b.asArray());
        case Kind::Table: return sameContent (a.asTable(), b.asTable());
        case Kind::TableArray: return sameElements (a.asTableArray(), b.asTableArray());
    }
    return false;
}

inline bool sameContent (const Table& a, const Table& b)
{
    if (a.entries.size() != b.entries.size())
        return false;
    for (const auto& e : a.entries)
    {
        const auto* other = b.find (e.key);
        if (other == nullptr || ! sameContent (e.value, other->value))
            return false;
    }
    return true;
}
} // namespace quorvane::toml::testing
