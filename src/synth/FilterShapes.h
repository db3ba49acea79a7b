#pragma once

#include "synth/EqDesign.h"
#include "synth/RenderComplex.h"

#include <numbers>
#include <vector>

// The analog filter shapes of the per-bin model, at f Hz: n = f/fc.
namespace vantor::synth
{
inline Cx lp2 (double f, double fc, double q)
{
    const double n = f / fc;
    return Cx (1.0) / Cx (1.0 - n * n, n / q);
}

inline Cx hp2 (double f, double fc, double q)
{
    const double n = f / fc;
    return Cx (-n * n) / Cx (1.0 - n * n, n / q);
}

inline Cx lp1 (double f, double fc) { return Cx (1.0) / Cx (1.0, f / fc); }

inline Cx bp (double f, double fc, double q)
{
    const double n = f / fc;
    return Cx (0.0, n / q) / Cx (1.0 - n * n, n / q);
}

// The sections' response at f for the sample rate fs (z = e^(-j·2πf/fs)).
inline Cx sectionResponse (const std::vector<Biquad>& sections, double f, double fs)
{
    Cx h (1.0);
    if (sections.empty())
        return h;
    const Cx z = expj (-2.0 * std::numbers::pi * f / fs);
    const Cx z2 = z * z;
    for (const auto& s : sections)
        h *= (Cx (s.b0) + s.b1 * z + s.b2 * z2) / (Cx (1.0) + s.a1 * z + s.a2 * z2);
    return h;
}
}
