#include "panel/SvgPathData.h"

#include "panel/SvgNumber.h"

#include <algorithm>
#include <cmath>

namespace vantor::ui
{
namespace
{
constexpr double pi = 3.14159265358979;


void appendPoint (std::string& d, const char* command, double x, double y)
{
    d += command;
    d += formatNumber (x);
    d += ' ';
    d += formatNumber (y);
}

// Overlapping turns of a stroked arc look like one turn, so a sweep beyond a full
// turn keeps one full turn and what exceeds whole turns; the end angle is unchanged.
double visibleSweep (double sweep)
{
    const double turn = 2.0 * pi;
    const double magnitude = std::abs (sweep);
    if (magnitude <= turn)
        return sweep;
    return std::copysign (turn + std::fmod (magnitude - turn, turn), sweep);
}

// Without a large-arc flag a piece must not exceed half a turn: a half turn or
// less is one piece, up to a full turn two equal pieces, and beyond that as many as
// keep each piece within half a turn.
int pieceCount (double sweep)
{
    const double magnitude = std::abs (sweep);
    if (magnitude <= 3.14159)
        return 1;
    return std::max (2, (int) std::ceil (magnitude / pi - 1.0e-6));
}

void appendArc (std::string& d, const PathSegment& s)
{
    const double cx = s.x, cy = s.y, rx = s.rx, ry = s.ry, phi = s.rotation;
    const double cosPhi = std::cos (phi), sinPhi = std::sin (phi);
    const auto point = [&] (const char* command, double a)
    {
        appendPoint (d, command,
                     cx + rx * std::sin (a) * cosPhi + ry * std::cos (a) * sinPhi,
                     cy + rx * std::sin (a) * sinPhi - ry * std::cos (a) * cosPhi);
    };

    point (s.newSubPath || d.empty() ? "M" : "L", s.from);

    const double from = s.from, to = s.to;
    const double sweep = visibleSweep (to - from);
    const int pieces = pieceCount (sweep);
    const std::string shape = formatNumber (rx) + " " + formatNumber (ry) + " "
                              + formatNumber (phi * 180.0 / pi) + " 0 " + (to > from ? "1 " : "0 ");
    for (int k = 1; k <= pieces; ++k)
    {
        d += 'A';
        d += shape;
        point ("", k == pieces ? to : from + sweep * k / pieces);
    }
}
}

std::string svgPathData (const Path& path)
{
    std::string d;
    for (const auto& s : path.segments)
    {
        if (! isFinite (s))
            continue;
        if (s.kind == PathSegment::move)
            appendPoint (d, "M", s.x, s.y);
        else if (s.kind == PathSegment::line)
            appendPoint (d, d.empty() ? "M" : "L", s.x, s.y);
        else
            appendArc (d, s);
    }
    return d;
}
}
