#pragma once

#include "synth/RenderContext.h"

#include <vector>

// The room's image sources at one frequency: the sum over one driver's images of
// their pressure at the microphone, each with the piston pattern towards the
// microphone (or the back lobe when it faces away), the floor's and the walls'
// reflection factors, its distance and its delay.
namespace vantor::synth
{
// What the walls and the driver do at one frequency.
struct RoomBin
{
    double wall = 1;     // the walls' reflection factor
    double backLobe = 0; // the piston's sound bent round the baffle, radiated away
    double K = 0;        // the piston's size term
    double omega = 0;    // 2πf
};

// The walls' reflection factor at f: the absorption moves from the low to the high
// value over 1 to 4 kHz.
double roomWallReflection (const Cab& cab, double f);

// The back lobe for the piston size term K and wave number kw.
double roomBackLobe (double K, double kw, double baffleRadius);

// The summed pressure of the images at one frequency, per unit source strength.
Cx imageSum (const RenderContext& context, const std::vector<SeenImage>& images, const RoomBin& room, const MicBin& mic);
}
