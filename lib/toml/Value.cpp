/*
 * Implements table insertion and lookup, decimal conversion and the building of typed values.
 * Entries stay in insertion order in one vector, while a parallel vector of nodes forms an AVL
 * tree ordered by compareKeys. Entry number n lives at entries[n - 1] and index[n - 1], so the two
 * vectors must grow together. An insertion looks the key up, appends to both, then links the new
 * node from the root down and rebalances on the way back.
 */
#include "toml/Value.h"

#include <algorithm>
#include <cstring>

namespace quorvane::toml
{
namespace
{
constexpr double powersOfTen[] = { 1.0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9 };
}

double Decimal::toDouble() const noexcept
{
    if (negativeZero)
        return -0.0;
    // Both operands are exact in a double (|mantissa| <= 2^53, 10^places <= 10^9), so
    // one IEEE division rounds correctly and matches reading the decimal text.
    const auto p = places <= maxPlaces ? places : maxPlaces;
    // Mantissa 1250 with 3 places gives 1250 / 1000 = 1.25. Clamping the places keeps the
    // subscript inside the array.
    return static_cast<double> (mantissa) / powersOfTen[p];
}

int compareKeys (std::string_view a, std::string_view b) noexcept
{
    const auto common = std::min (a.size(), b.size());
    // An empty view may have a null data pointer, which memcmp must not receive even for length
    // zero.
    if (common > 0)
    {
        // memcmp compares as unsigned bytes.
        if (const int c = std::memcmp (a.data(), b.data(), common); c != 0)
            return c < 0 ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

std::int32_t Table::heightOf (std::uint64_t node) const noexcept
{
    return node == 0 ? 0 : index[node - 1].height;
}

void Table::updateHeight (std::uint64_t node) noexcept
{
    auto& n = index[node - 1];
    n.height = 1 + std::max (heightOf (n.left), heightOf (n.right));
}

// Needs a right child, which becomes the top of this subtree. Its former left subtree holds keys
// between the two nodes, so it moves under node. The caller must store the returned number in the
// parent link.
std::uint64_t Table::rotateLeft (std::uint64_t node)
{
    const auto top = index[node - 1].right;
    index[node - 1].right = index[top - 1].left;
    index[top - 1].left = node;
    // node now lies below top, so its height has to be settled first.
    updateHeight (node);
    updateHeight (top);
    return top;
}

std::uint64_t Table::rotateRight (std::uint64_t node)
{
    const auto top = index[node - 1].left;
    index[node - 1].left = index[top - 1].right;
    index[top - 1].right = node;
    updateHeight (node);
    updateHeight (top);
    return top;
}

// Recursion depth is the tree height: at most about 1.44 log2(n), so under 30 levels
// for any table the 1 MiB input limit allows.
std::uint64_t Table::insertNode (std::uint64_t node, std::uint64_t added)
{
    // An empty place is where the new node belongs; returning its number makes the caller link it.
    if (node == 0)
        return added;

    if (compareKeys (entries[added - 1].key, entries[node - 1].key) < 0)
    {
        const auto child = insertNode (index[node - 1].left, added);
        index[node - 1].left = child;
    }
    else
    {
        const auto child = insertNode (index[node - 1].right, added);
        index[node - 1].right = child;
    }
    updateHeight (node);

    const auto left = index[node - 1].left;
    const auto right = index[node - 1].right;
    const auto balance = heightOf (left) - heightOf (right);
    if (balance >= 2)
    {
        // Inserting c, a, b in that order leaves b as the right child of a. Rotating c alone would
        // stay just as uneven, so a is first rotated left and b then ends up on top.
        if (heightOf (index[left - 1].right) > heightOf (index[left - 1].left))
            index[node - 1].left = rotateLeft (left);
        return rotateRight (node);
    }
    if (balance <= -2)
    {
        if (heightOf (index[right - 1].left) > heightOf (index[right - 1].right))
            index[node - 1].right = rotateRight (right);
        return rotateLeft (node);
    }
    return node;
}

// Growing entries can move them in memory, so pointers from an earlier find must not be used after
// an insertion.
bool Table::insert (std::string key, Value value, Location keyLocation)
{
    if (findPosition (key) >= 0)
        return false;
    entries.push_back (Entry { std::move (key), std::move (value), keyLocation });
    index.push_back (IndexNode { 0, 0, 1 });
    // The entry and its node must both exist by now, since insertNode reads them by number; the
    // new size is that number.
    root = insertNode (root, entries.size());
    return true;
}

std::ptrdiff_t Table::findPosition (std::string_view key) const noexcept
{
    auto node = root;
    while (node != 0)
    {
        const int c = compareKeys (key, entries[node - 1].key);
        if (c == 0)
            return static_cast<std::ptrdiff_t> (node - 1);
        node = c < 0 ? index[node - 1].left : index[node - 1].right;
    }
    return -1;
}

const Entry* Table::find (std::string_view key) const noexcept
{
    const auto at = findPosition (key);
    return at < 0 ? nullptr : &entries[static_cast<std::size_t> (at)];
}

Entry* Table::find (std::string_view key) noexcept
{
    const auto at = findPosition (key);
    return at < 0 ? nullptr : &entries[static_cast<std::size_t> (at)];
}

namespace
{
template <Kind K, typename T>
Value make (T&& payload, Location where)
{
    Value v;
    // The alternative is chosen by the kind's number, so the order of the variant's types and the
    // enumerators must change together.
    v.payload.template emplace<static_cast<std::size_t> (K)> (std::forward<T> (payload));
    v.kind = K;
    v.location = where;
    return v;
}
} // namespace

Value Value::makeString (std::string text, Location where) { return make<Kind::String> (std::move (text), where); }
Value Value::makeInteger (std::int64_t number, Location where) { return make<Kind::Integer> (number, where); }
Value Value::makeDecimal (Decimal number, Location where) { return make<Kind::Decimal> (number, where); }
Value Value::makeBoolean (bool flag, Location where) { return make<Kind::Boolean> (flag, where); }
Value Value::makeArray (Array elements, Location where) { return make<Kind::Array> (std::move (elements), where); }
Value Value::makeTable (Table table, Location where) { return make<Kind::Table> (TableBox (std::move (table)), where); }

const Table& TableBox::empty() noexcept
{
    static const Table none;
    return none;
}
Value Value::makeTableArray (TableArray tables, Location where) { return make<Kind::TableArray> (std::move (tables), where); }
} // namespace quorvane::toml
