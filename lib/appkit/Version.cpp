#include "appkit/Version.h"

namespace quorvane::appkit
{
namespace
{
constexpr std::size_t maxDigits = 6;

bool isDigit (char c) noexcept
{
    return c >= '0' && c <= '9';
}

std::string_view withoutV (std::string_view text) noexcept
{
    if (! text.empty() && (text.front() == 'v' || text.front() == 'V'))
        text.remove_prefix (1);
    return text;
}

// Splits "a.b.c" into its three groups when each is 1 to 6 digits.
bool splitGroups (std::string_view text, std::array<std::string_view, 3>& groups) noexcept
{
    for (std::size_t g = 0; g < groups.size(); ++g)
    {
        std::size_t n = 0;
        while (n < text.size() && isDigit (text[n]))
            ++n;
        if (n == 0 || n > maxDigits)
            return false;
        groups[g] = text.substr (0, n);
        text.remove_prefix (n);
        const bool last = g + 1 == groups.size();
        if (last)
            return text.empty();
        if (text.empty() || text.front() != '.')
            return false;
        text.remove_prefix (1);
    }
    return false;
}
}

bool isValidVersion (std::string_view text) noexcept
{
    std::array<std::string_view, 3> groups;
    return splitGroups (withoutV (text), groups);
}

bool isPlainVersion (std::string_view text) noexcept
{
    std::array<std::string_view, 3> groups;
    if (! splitGroups (text, groups))
        return false;
    for (const auto g : groups)
        if (g.size() > 1 && g.front() == '0')
            return false;
    return parseVersion (text) != VersionNumbers {};
}

VersionNumbers parseVersion (std::string_view text) noexcept
{
    text = withoutV (text);
    VersionNumbers numbers {};
    for (std::size_t i = 0; i < numbers.size(); ++i)
    {
        std::size_t n = 0;
        int value = 0;
        while (n < text.size() && isDigit (text[n]))
        {
            if (++n > maxDigits)
                return {};
            value = value * 10 + (text[n - 1] - '0');
        }
        numbers[i] = value;
        text.remove_prefix (n);
        if (text.empty() || text.front() != '.')
            break;
        text.remove_prefix (1);
    }
    return numbers;
}

bool isNewerVersion (std::string_view current, std::string_view candidate) noexcept
{
    if (! isValidVersion (candidate))
        return false;
    const auto found = parseVersion (candidate);
    if (found == VersionNumbers {})
        return false;
    if (! isValidVersion (current))
        return true;
    return found > parseVersion (current);
}
}
