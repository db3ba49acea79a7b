#include "panel/Geometry.h"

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
}
