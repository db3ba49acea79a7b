#pragma once

#include <juce_graphics/juce_graphics.h>

#include <span>
#include <string_view>

// The display typeface that travels inside the program, so the kit's texts look the
// same on every machine. It is made once per process on first use (from any thread;
// concurrent first callers wait for one another) and released when JUCE shuts down.
namespace quorvane::appkit
{
// The family name of the embedded typeface.
inline constexpr std::string_view embeddedTypefaceFamily = "Michroma";

// Joins the Base64 pieces, decodes them and makes a typeface of the bytes. Empty when
// the text is no Base64 or the bytes make no usable typeface of that family (the
// framework hands back a typeface even for bytes that are no font).
juce::Typeface::Ptr loadTypeface (std::span<const std::string_view> base64Chunks, std::string_view family);

// loadTypeface on the built-in data.
juce::Typeface::Ptr loadEmbeddedTypeface();

// The process-wide embedded typeface; empty when it cannot be made.
juce::Typeface::Ptr sharedTypeface();

// The typeface at that height, or a plain bold font of that height without one. No
// letter spacing is added.
juce::Font fontOf (const juce::Typeface::Ptr& typeface, float height);

// fontOf the shared typeface: the application palette's font hook.
juce::Font appFont (float height);

// fontOf the shared typeface: the version panel's font.
juce::Font embeddedFont (float height);
}
