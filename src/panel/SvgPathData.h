#pragma once

#include "panel/UiRecords.h"

#include <string>

namespace vantor::ui
{
// The "d" attribute of a path: moves, lines and elliptical arcs, concatenated
// without separators. An arc is written in pieces of at most half a turn, so the
// large-arc flag is always 0; a sweep of more than a full turn is drawn, as on the
// screen, as the full turn and the rest of the sweep. A segment carrying a NaN or an
// infinity is left out, as the screen leaves it out.
std::string svgPathData (const Path& path);
}
