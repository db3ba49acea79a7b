#include "panel/Panel.h"

#include "panel/UiLook.h"

#include <algorithm>
#include <cmath>

namespace vantor
{
namespace
{
// Below this the lower band stops growing and the upper area stops shrinking: a
// shorter panel keeps a 208 px band and moves it up over the upper area.
constexpr int fullHeight = 446;
constexpr int fullBandTop = 238;
constexpr int buttonRowHeight = 26;
constexpr int buttonHeight = 22;
}

int labelWidth (const char* text)
{
    const double measured = ui::roundHalfEven (ui::look().measure (text, 13.0f, 0.06f));
    return (std::isfinite (measured) ? (int) measured : 0) + 4;
}

int Panel::buttonRowAllowance() const
{
    return onClose || showDefault ? -buttonRowHeight : 0;
}

int Panel::contentHeight() const
{
    return height + buttonRowAllowance();
}

int Panel::bandTop() const
{
    const int h = contentHeight();
    return h - std::max (h, fullHeight) + fullBandTop;
}

ui::Rectangle<int> Panel::bandRect() const
{
    return { 0, bandTop(), width, contentHeight() - bandTop() };
}

ui::Rectangle<int> Panel::closeRect() const
{
    if (! onClose)
        return {};
    const int w = labelWidth ("CLOSE") + 14;
    return { width - w, height - buttonHeight, w, buttonHeight };
}

ui::Rectangle<int> Panel::defaultRect() const
{
    if (! showDefault)
        return {};
    const int w = labelWidth ("DEFAULT") + 14;
    const auto close = closeRect();
    const int right = ui::isEmpty (close) ? width : close.x - 6;
    return { right - w, height - buttonHeight, w, buttonHeight };
}

ui::Rectangle<int> Panel::helpButtonRect() const
{
    return { 5, bandTop(), 24, 24 };
}

ui::Rectangle<int> Panel::helpBoxRect() const
{
    if (helpSpot < 0)
        return {};
    int h = 24;
    for (const auto& line : helpLines (width - 74))
        h += line.empty() ? 8 : 18;
    int top = std::min (bandTop() + 3, contentHeight() - h - 3);
    if (top < 3)
        top = 2;
    return { 34, top, width - 46, h };
}
}
