#include "panel/PanelResponseDrawing.h"

#include "panel/Geometry.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace vantor::responseview
{
namespace
{
std::uint32_t channel (std::uint32_t argb, int shift)
{
    return (argb >> shift) & 0xffu;
}
}

std::uint32_t withAlpha (std::uint32_t argb, double alpha)
{
    if (! (alpha > 0.0))
        return withAlphaByte (argb, 0);
    if (alpha >= 1.0)
        return withAlphaByte (argb, 255);
    return withAlphaByte (argb, (std::uint32_t) std::lround (alpha * 255.0));
}

std::uint32_t brighter (std::uint32_t argb, float amount)
{
    const float keep = 1.0f / (1.0f + amount);
    std::uint32_t out = argb & 0xff000000u;
    for (int shift : { 16, 8, 0 })
    {
        const auto c = (float) channel (argb, shift);
        out |= ((std::uint32_t) (std::uint8_t) (255.0f - keep * (255.0f - c))) << shift;
    }
    return out;
}

std::uint32_t interpolated (std::uint32_t from, std::uint32_t to, float proportion)
{
    if (! (proportion > 0.0f))
        return from;
    if (proportion >= 1.0f)
        return to;

    // Two channels at a time in one word, as the toolkit tweens a pixel: the
    // difference wraps around and the mask keeps the channel.
    const auto amount = (std::uint32_t) ui::roundHalfEven (proportion * 255.0f);
    const auto tween = [amount] (std::uint32_t a, std::uint32_t b)
    {
        return (a + (((b - a) * amount) >> 8)) & 0x00ff00ffu;
    };
    const auto even = tween (from & 0x00ff00ffu, to & 0x00ff00ffu);
    const auto odd = tween ((from >> 8) & 0x00ff00ffu, (to >> 8) & 0x00ff00ffu);
    return (odd << 8) | even;
}

float smoothstep (float amount)
{
    const float t = amount > 0.0f ? std::min (amount, 1.0f) : 0.0f;
    return t * t * (3.0f - 2.0f * t);
}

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

std::string fixedText (double value, int decimals)
{
    std::array<char, 400> buffer {}; // room for the largest double in full
    const auto end = std::to_chars (buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::fixed, decimals).ptr;
    return { buffer.data(), end };
}
}
