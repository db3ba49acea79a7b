#pragma once

#include "panel/UiRecords.h"

// The containment rules every hit test of the panel uses. An integer rectangle
// holds a point when x <= px < x + w and y <= py < y + h, the point first rounded
// to the nearest whole pixel (exact halves to even); a float rectangle compares the
// unrounded point the same way. A point with a NaN coordinate lies in nothing.
namespace vantor::ui
{
// Nearest integer, exact halves to the even neighbour, whatever the floating-point
// rounding mode. Non-finite values come back unchanged.
double roundHalfEven (double value);

bool contains (Rectangle<int> r, Point<float> p);
bool contains (Rectangle<float> r, Point<float> p);

// {x - a, y - b, w + 2a, h + 2b}.
template <typename T>
Rectangle<T> expanded (Rectangle<T> r, T a, T b)
{
    return { r.x - a, r.y - b, r.w + a + a, r.h + b + b };
}

// Absent elements are laid out as {0, 0, 0, 0}; anything without area counts.
template <typename T>
bool isEmpty (Rectangle<T> r)
{
    return ! (r.w > T {} && r.h > T {});
}

float distance (Point<float> a, Point<float> b);

// The smallest rectangle holding both; an empty one adds nothing.
Rectangle<int> unionOf (Rectangle<int> a, Rectangle<int> b);

// The whole pixels `r` grown by `margin` on every side touches; empty for an empty
// or non-finite rectangle.
Rectangle<int> enclosing (Rectangle<float> r, float margin = 0.0f);
}
