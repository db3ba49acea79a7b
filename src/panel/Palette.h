#pragma once

#include <cstdint>

// The application's eleven colours as ARGB words, shared by both looks.
namespace vantor::palette
{
inline constexpr std::uint32_t orange = 0xffff8a3d;     // first accent, microphone A
inline constexpr std::uint32_t violet = 0xff9778ff;     // second accent
inline constexpr std::uint32_t lilac = 0xffb9a6ff;      // horns, microphone B
inline constexpr std::uint32_t nearBlack = 0xff111119;  // backdrops, icon silhouettes
inline constexpr std::uint32_t dark = 0xff15151f;       // chip, handle and button fills
inline constexpr std::uint32_t darkest = 0xff050509;    // baffles
inline constexpr std::uint32_t violet12 = 0x1f9778ff;   // grid and frame lines
inline constexpr std::uint32_t violet24 = 0x3d9778ff;   // the 0 dB line, quiet outlines
inline constexpr std::uint32_t text = 0xffece9f6;       // primary text
inline constexpr std::uint32_t dimText = 0xffa6a2bd;    // secondary text
inline constexpr std::uint32_t dimmerText = 0xff6f6b86; // axis labels, inactive labels
}
