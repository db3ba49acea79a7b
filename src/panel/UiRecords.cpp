#include "panel/UiRecords.h"

#include <cmath>

namespace vantor::ui
{
bool isFinite (const PathSegment& s)
{
    if (s.kind == PathSegment::move || s.kind == PathSegment::line)
        return std::isfinite (s.x) && std::isfinite (s.y);
    for (float v : { s.x, s.y, s.rx, s.ry, s.rotation, s.from, s.to })
        if (! std::isfinite (v))
            return false;
    return true;
}
}
