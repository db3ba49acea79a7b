/*
 * Computes the walls' and back lobe's factors and sums one driver's images at one frequency, with
 * phases counted from the context's first arrival.
 */
#include "synth/RoomImages.h"

#include "synth/BinResponse.h"

#include <algorithm>
#include <cmath>

namespace vantor::synth
{
double roomWallReflection (const Cab& cab, double f)
{
    // At 2 kHz the clamp gives 0.5, halfway between both absorptions.
    const double alpha = cab.roomAbsorption + (cab.roomAbsorptionHigh - cab.roomAbsorption) * std::clamp (0.5 * std::log2 (f / 1000.0), 0.0, 1.0);
    // Negative absorption means full reflection; the 0.99 cap keeps the factor at 0.1 or more.
    return alpha < 0 ? 1.0 : std::sqrt (1.0 - std::min (alpha, 0.99));
}

double roomBackLobe (double K, double kw, double baffleRadius)
{
    return piston (K) / std::sqrt (1.0 + (kw * baffleRadius) * (kw * baffleRadius));
}

Cx imageSum (const RenderContext& ctx, const std::vector<SeenImage>& images, const RoomBin& room, const MicBin& mic)
{
    Cx sum;
    for (const auto& img : images)
    {
        const double t = img.seen.distance;
        double v = img.facingCosine >= 0 ? piston (room.K * img.across) : room.backLobe;
        v *= img.level * std::pow (room.wall, img.order);
        sum += seenResponse (img.seen, mic) * (v / t) * expj (-room.omega * (t / soundSpeed - ctx.firstArrival));
    }
    return sum;
}
}
