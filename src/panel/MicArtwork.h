#pragma once

#include <span>

namespace vantor
{
// The built-in microphone pictures: 36 x 96 documents, each microphone upright and
// centred on x = 18 with its cable stem at the top and its head at the bottom (the
// head is what points at the speaker). Parts drawn in black take the colour the
// picture is drawn in; the white shapes are sheen and stay white.
struct MicArtwork
{
    const char* name;
    const char* svg;
};

std::span<const MicArtwork> micArtwork();
}
