#include "appkit/JsonSyntax.h"

#include <string>

namespace quorvane::appkit
{
namespace
{
bool isDigit (char c) noexcept
{
    return c >= '0' && c <= '9';
}

bool isHexDigit (char c) noexcept
{
    return isDigit (c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

class Syntax
{
public:
    explicit Syntax (std::string_view t) : text (t) {}

    bool atEnd() const noexcept { return at >= text.size(); }
    char peek() const noexcept { return atEnd() ? '\0' : text[at]; }

    bool take (char c) noexcept
    {
        if (atEnd() || text[at] != c)
            return false;
        ++at;
        return true;
    }

    void skipSpace() noexcept
    {
        while (! atEnd() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
            ++at;
    }

    bool string() noexcept
    {
        if (! take ('"'))
            return false;
        while (! atEnd())
        {
            const char c = text[at++];
            if (c == '"')
                return true;
            if (c == '\0')
                return false;
            if (c != '\\')
                continue;
            if (atEnd())
                return false;
            const char escaped = text[at++];
            if (escaped == 'u')
            {
                for (int i = 0; i < 4; ++i, ++at)
                    if (atEnd() || ! isHexDigit (text[at]))
                        return false;
            }
            else if (std::string_view ("\"\\/bfnrt").find (escaped) == std::string_view::npos)
                return false;
        }
        return false;
    }

    // A key, the colon and the blanks around it.
    bool key() noexcept
    {
        if (! string())
            return false;
        skipSpace();
        if (! take (':'))
            return false;
        skipSpace();
        return true;
    }

    // A number, a string, true, false or null.
    bool scalar() noexcept
    {
        if (peek() == '"')
            return string();
        for (const std::string_view word : { "true", "false", "null" })
            if (text.substr (at, word.size()) == word)
            {
                at += word.size();
                return true;
            }
        return number();
    }

private:
    bool digits() noexcept
    {
        const auto start = at;
        while (! atEnd() && isDigit (text[at]))
            ++at;
        return at > start;
    }

    bool number() noexcept
    {
        take ('-');
        if (! take ('0') && ! (isDigit (peek()) && digits()))
            return false;
        if (take ('.') && ! digits())
            return false;
        if (take ('e') || take ('E'))
        {
            if (! take ('+'))
                take ('-');
            if (! digits())
                return false;
        }
        return true;
    }

    std::string_view text;
    std::size_t at = 0;
};
}

bool isStrictJson (std::string_view text, int maxNesting)
{
    Syntax syntax (text);
    std::string open; // the brackets of the arrays and objects open, outermost first
    for (;;)
    {
        // A value is due here.
        syntax.skipSpace();
        const char c = syntax.peek();
        if (c == '[' || c == '{')
        {
            if (int (open.size()) >= maxNesting)
                return false;
            syntax.take (c);
            syntax.skipSpace();
            if (! syntax.take (c == '[' ? ']' : '}'))
            {
                open += c;
                if (c == '{' && ! syntax.key())
                    return false;
                continue;
            }
        }
        else if (! syntax.scalar())
            return false;

        // After a value: the ends of the arrays and objects it completes, then a comma
        // before the next value, or the end of the text.
        for (;;)
        {
            syntax.skipSpace();
            if (open.empty())
                return syntax.atEnd();
            if (syntax.take (open.back() == '[' ? ']' : '}'))
            {
                open.pop_back();
                continue;
            }
            if (! syntax.take (','))
                return false;
            syntax.skipSpace();
            if (open.back() == '{' && ! syntax.key())
                return false;
            break;
        }
    }
}
}
