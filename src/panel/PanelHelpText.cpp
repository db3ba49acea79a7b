#include "panel/Panel.h"

#include "panel/UiLook.h"

#include <string_view>

// The help box's text: the help section of the catalogue's help text, its
// paragraphs wrapped to the box. Format: lines beginning with "#" are notes; a line
// "[key]" starts the section named key; inside it, consecutive non-empty lines form
// a paragraph and an empty line ends one.
namespace vantor
{
namespace
{
// The section the panel's only help spot shows.
constexpr std::string_view shownSection = "comb";

std::string_view trimmed (std::string_view line)
{
    const auto end = line.find_last_not_of (" \t\r\n");
    line = end == std::string_view::npos ? std::string_view() : line.substr (0, end + 1);
    const auto start = line.find_first_not_of (" \t");
    return start == std::string_view::npos ? std::string_view() : line.substr (start);
}

std::vector<std::string> sectionParagraphs (std::string_view text, std::string_view key)
{
    std::vector<std::string> paragraphs;
    bool inside = false, open = false;
    while (! text.empty())
    {
        const auto newline = text.find ('\n');
        const auto line = trimmed (text.substr (0, newline));
        text = newline == std::string_view::npos ? std::string_view() : text.substr (newline + 1);

        if (line.starts_with ('#'))
            continue;
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']')
        {
            inside = line.substr (1, line.size() - 2) == key;
            open = false;
        }
        else if (! inside)
            continue;
        else if (line.empty())
            open = false;
        else if (open)
            paragraphs.back().append (" ").append (line);
        else
        {
            paragraphs.emplace_back (line);
            open = true;
        }
    }
    return paragraphs;
}

void wrapParagraph (const std::string& paragraph, int width, std::vector<std::string>& lines)
{
    const auto& look = ui::look();
    std::string line;
    std::string_view rest = paragraph;
    while (! rest.empty())
    {
        const auto blank = rest.find (' ');
        const auto word = rest.substr (0, blank);
        rest = blank == std::string_view::npos ? std::string_view() : rest.substr (blank + 1);
        if (word.empty())
            continue;

        std::string candidate = line.empty() ? std::string (word) : line + " " + std::string (word);
        if (! line.empty() && look.measure (candidate, 13.0f, 0.0f) > (float) width)
        {
            lines.push_back (std::move (line));
            line = std::string (word);
        }
        else
            line = std::move (candidate);
    }
    if (! line.empty())
        lines.push_back (std::move (line));
}
}

const std::vector<std::string>& Panel::helpLines (int wrapWidth) const
{
    const char* text = currentCatalogue().helpText;
    if (helpCache.text == text && helpCache.key == shownSection && helpCache.width == wrapWidth)
        return helpCache.lines;

    helpCache.text = text;
    helpCache.key = shownSection;
    helpCache.width = wrapWidth;
    helpCache.lines.clear();
    if (text != nullptr)
    {
        const auto paragraphs = sectionParagraphs (text, shownSection);
        for (std::size_t i = 0; i < paragraphs.size(); ++i)
        {
            if (i > 0)
                helpCache.lines.emplace_back();
            wrapParagraph (paragraphs[i], wrapWidth, helpCache.lines);
        }
    }
    return helpCache.lines;
}
}
