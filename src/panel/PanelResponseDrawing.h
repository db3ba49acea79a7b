#pragma once

#include "panel/UiRecords.h"

#include <cstdint>
#include <string>

// What the response view's painting files share: the colour rules the panel's
// colours follow, its stroke, the curve scale, and a line that leaves out points
// that are not finite.
namespace vantor::responseview
{
// The colour's RGB with the alpha byte of `alpha`: round(alpha x 255), 0 at or
// below 0 and for NaN, 255 at or above 1.
std::uint32_t withAlpha (std::uint32_t argb, double alpha);

// The colour's RGB with the given alpha byte.
constexpr std::uint32_t withAlphaByte (std::uint32_t argb, std::uint32_t alpha)
{
    return (argb & 0x00ffffffu) | ((alpha & 0xffu) << 24);
}

// The toolkit's brightening: each channel c becomes 255 - (255 - c) / (1 + amount),
// truncated; the alpha is kept.
std::uint32_t brighter (std::uint32_t argb, float amount);

// The toolkit's blend of two opaque colours: `proportion` (0..1) of `to`, taken in
// steps of 1/256 on each channel as the toolkit's pixel arithmetic does.
std::uint32_t interpolated (std::uint32_t from, std::uint32_t to, float proportion);

// Hover amounts are eased at drawing time: t^2 (3 - 2t) of the amount limited to
// 0..1; NaN counts as 0.
float smoothstep (float amount);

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

// A number with a fixed count of decimals ("%.*f"), whatever the process locale.
std::string fixedText (double value, int decimals);
}
