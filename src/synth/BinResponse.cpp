/*
 * Evaluates the microphone and the room images at one free frequency f, and supplies the Bessel
 * function behind the piston pattern. The two response functions build their frequency terms from
 * the Cab, then hand them to the shared source and image helpers.
 */
#include "synth/BinResponse.h"

#include "synth/RoomImages.h"

#include <algorithm>
#include <cmath>

namespace vantor::synth
{
double besselJ1 (double x)
{
    const double ax = std::abs (x);
    // The rational fit serves |x| below 8; the leading x in its numerator keeps the result odd.
    if (ax < 8.0)
    {
        const double y = x * x;
        const double num = x * (72362614232.0 + y * (-7895059235.0 + y * (242396853.1 + y * (-2972611.439 + y * (15704.4826 + y * (-30.16036606))))));
        const double den = 144725228442.0 + y * (2300535178.0 + y * (18583304.74 + y * (99447.43394 + y * (376.9991397 + y))));
        return num / den;
    }
    const double w = 8.0 / ax;
    const double y = w * w;
    const double a = ax - 2.356194491;
    const double p = 1.0 + y * (0.00183105 + y * (-3.516396496e-5 + y * (2.457520174e-6 + y * (-2.40337019e-7))));
    const double q = 0.04687499995 + y * (-0.0002002690873 + y * (8.449199096e-6 + y * (-8.8228987e-7 + y * 1.05787412e-7)));
    const double j = std::sqrt (0.636619772 / ax) * (std::cos (a) * p - w * std::sin (a) * q);
    // The asymptotic branch works on |x|, so the sign is restored here: J1(-x) = -J1(x).
    return x < 0.0 ? -j : j;
}

double piston (double x)
{
    // The limit at 0 is 1. Returning it avoids 0/0, and the dropped term x²/8 is about 1e-13 here.
    if (std::abs (x) < 1e-6)
        return 1.0;
    return 2.0 * besselJ1 (x) / x;
}

std::complex<double> micResponse (const Cab& cab, const MicFrame& frame, double dx, double dy, double dz, double f)
{
    return seenResponse (seeSource (cab, frame, dx, dy, dz), micBin (cab, f)).std();
}

std::complex<double> roomImageSum (const RenderContext& ctx, const std::vector<SeenImage>& images, double K, double f)
{
    if (images.empty())
        return {};
    const Cab& cab = *ctx.cab;
    const double kw = 2.0 * pi * f / soundSpeed;
    const RoomBin room { roomWallReflection (cab, f), roomBackLobe (K, kw, ctx.baffleRadius), K, 2.0 * pi * f };
    return imageSum (ctx, images, room, micBin (cab, f)).std();
}
}
