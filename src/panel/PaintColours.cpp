#include "panel/PaintColours.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>

namespace vantor::paint
{
namespace
{
std::uint32_t alphaByte (double value)
{
    if (std::isnan (value))
        return 0;
    return (std::uint32_t) std::lround (std::clamp (value, 0.0, 255.0));
}
}

std::uint32_t withAlpha (std::uint32_t argb, double alpha)
{
    return withAlphaByte (argb, alphaByte (alpha * 255.0));
}

std::uint32_t alphaTimes (std::uint32_t argb, float scale)
{
    return withAlphaByte (argb, alphaByte ((double) (argb >> 24) * (double) scale));
}

std::uint32_t brighter (std::uint32_t argb, float amount)
{
    return juce::Colour (argb).brighter (amount).getARGB();
}

std::uint32_t interpolated (std::uint32_t from, std::uint32_t to, float t)
{
    if (std::isnan (t))
        t = 0.0f;
    return juce::Colour (from).interpolatedWith (juce::Colour (to), t).getARGB();
}

float smoothstep (float raw)
{
    const float t = std::isnan (raw) ? 0.0f : std::clamp (raw, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}
}
