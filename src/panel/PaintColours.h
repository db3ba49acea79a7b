#pragma once

#include <cstdint>

// Colour arithmetic of the panel's painting, on ARGB words. Brightening and mixing
// follow the toolkit's own rules exactly (`juce::Colour::brighter`,
// `juce::Colour::interpolatedWith`), so a colour drawn here matches one drawn by
// the toolkit's widgets.
namespace vantor::paint
{
// The colour with the alpha byte round(alpha x 255), held to 0..255; NaN gives 0.
std::uint32_t withAlpha (std::uint32_t argb, double alpha);

// The colour with exactly this alpha byte.
constexpr std::uint32_t withAlphaByte (std::uint32_t argb, std::uint32_t alpha)
{
    return (argb & 0x00ffffffu) | ((alpha & 0xffu) << 24);
}

// The colour's alpha byte multiplied by `scale`, rounded, held to 0..255; NaN gives 0.
std::uint32_t alphaTimes (std::uint32_t argb, float scale);

// Each colour channel c becomes 255 - (255 - c) / (1 + amount), truncated; alpha stays.
std::uint32_t brighter (std::uint32_t argb, float amount);

// The colour under the pointer: brighter by 0.3.
inline std::uint32_t hovered (std::uint32_t argb, bool isHovered)
{
    return isHovered ? brighter (argb, 0.3f) : argb;
}

// `from` mixed towards `to` by t (0 gives from, 1 gives to).
std::uint32_t interpolated (std::uint32_t from, std::uint32_t to, float t);

// The eased animation amount t^2 (3 - 2t) of a raw amount held to 0..1 (NaN gives 0).
float smoothstep (float raw);
}
