#include "panel/Geometry.h"

#include <algorithm>
#include <cmath>

namespace vantor::ui
{
double roundHalfEven (double value)
{
    const double nearest = std::round (value); // halves away from zero
    if (std::abs (value - std::trunc (value)) == 0.5)
        return 2.0 * std::round (value / 2.0);
    return nearest;
}

bool contains (Rectangle<int> r, Point<float> p)
{
    // In double, so a far-off point cannot overflow an int on its way in.
    const double x = roundHalfEven (p.x), y = roundHalfEven (p.y);
    return r.x <= x && x < (double) r.x + r.w && r.y <= y && y < (double) r.y + r.h;
}

bool contains (Rectangle<float> r, Point<float> p)
{
    return r.x <= p.x && p.x < r.x + r.w && r.y <= p.y && p.y < r.y + r.h;
}

float distance (Point<float> a, Point<float> b)
{
    return std::hypot (a.x - b.x, a.y - b.y);
}

Rectangle<int> enclosing (Rectangle<float> r, float margin)
{
    const double limit = 1 << 24;
    const double left = std::floor ((double) r.x - margin), top = std::floor ((double) r.y - margin);
    const double right = std::ceil ((double) r.x + r.w + margin), bottom = std::ceil ((double) r.y + r.h + margin);
    if (isEmpty (r) || ! (std::abs (left) < limit && std::abs (top) < limit && std::abs (right) < limit
                          && std::abs (bottom) < limit))
        return {};
    return { (int) left, (int) top, (int) (right - left), (int) (bottom - top) };
}

Rectangle<int> unionOf (Rectangle<int> a, Rectangle<int> b)
{
    if (isEmpty (a))
        return b;
    if (isEmpty (b))
        return a;
    const int left = std::min (a.x, b.x), top = std::min (a.y, b.y);
    const int right = std::max (a.x + a.w, b.x + b.w), bottom = std::max (a.y + a.h, b.y + b.h);
    return { left, top, right - left, bottom - top };
}
}
