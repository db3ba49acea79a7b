/*
 * Maps levels to plot heights and gathers points into a path; the NaN that levelFraction gives
 * becomes a gap in BrokenLine.
 */
#include "panel/PanelResponseDrawing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vantor::responseview
{
ui::Stroke roundStroke (float thickness)
{
    return { thickness, ui::Stroke::curved, ui::Stroke::rounded };
}

double levelFraction (double db)
{
    if (! std::isfinite (db))
        return std::numeric_limits<double>::quiet_NaN();
    if (db < -90.0)
        return 105.0 / 45.0;
    return (15.0 - std::min (45.0, db)) / 45.0;
}

void BrokenLine::add (double x, double y)
{
    // Narrowed before the test, since a large finite double can become infinite as a float.
    const auto fx = (float) x, fy = (float) y;
    if (! std::isfinite (fx) || ! std::isfinite (fy))
    {
        drawing = false;
        return;
    }
    if (drawing)
        line.lineTo (fx, fy);
    else
        line.moveTo (fx, fy);
    drawing = true;
}
}
