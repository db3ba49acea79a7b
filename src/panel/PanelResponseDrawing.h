#pragma once

#include "panel/UiRecords.h"


// What the response view's painting files share: its stroke, the curve scale, and
// a line that leaves out points that are not finite.
namespace vantor::responseview
{
// Every stroke of the view has curved joints and rounded caps.
ui::Stroke roundStroke (float thickness);

// Where a level in dB sits on the plot, as a fraction of its height from the top:
// +15 dB at 0 and -30 dB at 1; +45 dB and above at -2/3 and anything below -90 dB
// at 7/3, both outside the plot and cut by its clip. NaN for a level that is not
// finite, so that the point is left out.
double levelFraction (double db);

// A line through a run of points. A point that is not finite is left out and breaks
// the line: the next finite point starts a new piece.
class BrokenLine
{
public:
    void add (double x, double y);
    const ui::Path& path() const { return line; }
    bool empty() const { return line.segments.empty(); }

private:
    ui::Path line;
    bool drawing = false;
};
}
