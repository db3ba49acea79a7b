/*
 * Turns EQ settings into a cascade of normalised second-order sections and measures what such a
 * cascade does to a curve. The design path checks the settings, then appends high-pass, low-pass
 * and bell sections, nearly all of them from one set of bilinear formulas. The display path
 * evaluates a cascade at a single frequency and finds dips in a curve over the log-spaced
 * frequency span. Nothing is shared between calls except the display grid, which is built once.
 */
#include "synth/EqDesign.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace vantor::synth
{
namespace
{
// Smallest boost or cut that earns a bell its own section: 0.04 dB either way adds none.
constexpr double minimumBellDb = 0.05;
// eqMagnitude assumes this rate, so sections designed at another rate would have their curve read
// at the wrong frequencies.
constexpr double displayRate = 48000.0;

// A bell that would give a section with infinite or undefined coefficients (no
// positive Q or frequency) is left out rather than poisoning the whole cascade.
bool bellDesignable (const BellBand& bell, double limit)
{
    // NaN fails each of these comparisons, and the upper limit already refuses an infinite
    // frequency; only gain and Q need a separate test for infinity.
    return std::abs (bell.db) >= minimumBellDb && std::isfinite (bell.db)
        && bell.hz > 0.0 && bell.hz < limit
        && bell.q > 0.0 && std::isfinite (bell.q);
}
}

float gridFrequency (int k)
{
    // The divisor is the last index, so k = 0 gives 30 Hz and k = 239 gives 30 · 400 = 12000 Hz.
    return 30.0f * std::pow (400.0f, static_cast<float> (k) / 239.0f);
}

float curveFrequency (std::size_t k, std::size_t n)
{
    const float t = n > 1 ? static_cast<float> (k) / static_cast<float> (n - 1) : 0.0f;
    return 30.0f * std::pow (400.0f, t);
}

const std::array<float, displayGridPoints>& displayGrid()
{
    // Filled on the first call, which the language makes thread-safe, and kept until the program
    // ends, so callers may hold the reference.
    static const auto grid = []
    {
        std::array<float, displayGridPoints> g {};
        for (int k = 0; k < displayGridPoints; ++k)
            g[static_cast<std::size_t> (k)] = gridFrequency (k);
        return g;
    }();
    return grid;
}

std::vector<Biquad> designEq (const EqBlock& eq, double sampleRate)
{
    std::vector<Biquad> out;
    // Negating the comparison also refuses a NaN rate.
    if (! eq.on || ! (sampleRate > 0.0) || ! std::isfinite (sampleRate))
        return out;

    const bool anyBell = std::any_of (eq.bells.begin(), eq.bells.end(),
                                      [] (const BellBand& b) { return std::abs (b.db) >= minimumBellDb; });
    if (! (eq.highPassHz > 0.0) && ! (eq.lowPassHz > 0.0) && ! anyBell)
        return out;

    // At 48000 Hz this is 21600 Hz. A high-pass above it is pulled down to it and still cuts,
    // while a low-pass at or above it is left out, since it would remove next to nothing.
    const double limit = 0.45 * sampleRate;
    if (eq.highPassHz > 0.0)
        butterworthSections (out, true, eq.highPassSlope, std::min (eq.highPassHz, limit), sampleRate);
    if (eq.lowPassHz > 0.0 && eq.lowPassHz < limit)
        butterworthSections (out, false, eq.lowPassSlope, eq.lowPassHz, sampleRate);
    for (const auto& bell : eq.bells)
        if (bellDesignable (bell, limit))
            out.push_back (cookbookBiquad ("peak", bell.hz, bell.q, bell.db, sampleRate));
    return out;
}

void butterworthSections (std::vector<Biquad>& out, bool highPass, std::int32_t slope,
                          double frequency, double sampleRate)
{
    if (slope <= 6)
    {
        // The tangent pre-warps the cutoff so that the bilinear transform puts it exactly at the
        // requested frequency. At a quarter of the sample rate k is 1, which gives a1 = 0 and b0 =
        // 0.5.
        const double k = std::tan (std::numbers::pi * frequency / sampleRate);
        Biquad s;
        if (highPass)
        {
            s.b0 = 1.0 / (1.0 + k);
            s.b1 = -1.0 / (1.0 + k);
        }
        else
        {
            s.b0 = k / (1.0 + k);
            s.b1 = k / (1.0 + k);
        }
        s.b2 = 0.0;
        s.a1 = (k - 1.0) / (k + 1.0);
        s.a2 = 0.0;
        out.push_back (s);
        return;
    }
    if (slope < 12)
        return;

    // Order N = slope / 6 has N/2 conjugate pole pairs; their Qs come from the pole
    // angles on the Butterworth circle. An odd order's real pole is not built: the
    // slopes in use are all multiples of 12 above first order.
    const int order = slope / 6;
    // A slope of 24 gives order 4 and two pairs, with Qs of about 0.54 and 1.31; a slope of 12
    // gives one pair with Q 0.707.
    const int pairs = slope / 12;
    for (int i = 0; i < pairs; ++i)
    {
        const double q = 1.0 / (2.0 * std::cos ((2.0 * i + 1.0) * std::numbers::pi / (2.0 * order)));
        out.push_back (cookbookBiquad (highPass ? "hp" : "lp", frequency, q, 0.0, sampleRate));
    }
}

Biquad cookbookBiquad (std::string_view type, double frequency, double q, double gainDb,
                       double sampleRate)
{
    const double w0 = 2.0 * std::numbers::pi * frequency / sampleRate;
    const double cw = std::cos (w0);
    const double alpha = std::sin (w0) / (2.0 * q);
    // This is the square root of the linear gain, because the bell and shelf formulas apply it
    // twice: 6 dB gives about 1.41 here and about 2.0 at the bell's centre. The "hp" and "lp"
    // types ignore it.
    const double a = std::pow (10.0, gainDb / 40.0);
    const double twoSqrtAAlpha = 2.0 * std::sqrt (a) * alpha;

    double b0, b1, b2, a0, a1, a2;
    if (type == "hp")
    {
        b0 = (1.0 + cw) / 2.0;
        b1 = -(1.0 + cw);
        b2 = (1.0 + cw) / 2.0;
        a0 = 1.0 + alpha;
        a1 = -2.0 * cw;
        a2 = 1.0 - alpha;
    }
    else if (type == "lp")
    {
        b0 = (1.0 - cw) / 2.0;
        b1 = 1.0 - cw;
        b2 = (1.0 - cw) / 2.0;
        a0 = 1.0 + alpha;
        a1 = -2.0 * cw;
        a2 = 1.0 - alpha;
    }
    else if (type == "peak")
    {
        b0 = 1.0 + alpha * a;
        b1 = -2.0 * cw;
        b2 = 1.0 - alpha * a;
        a0 = 1.0 + alpha / a;
        a1 = -2.0 * cw;
        a2 = 1.0 - alpha / a;
    }
    else if (type == "lowshelf")
    {
        b0 = a * ((a + 1.0) - (a - 1.0) * cw + twoSqrtAAlpha);
        b1 = 2.0 * a * ((a - 1.0) - (a + 1.0) * cw);
        b2 = a * ((a + 1.0) - (a - 1.0) * cw - twoSqrtAAlpha);
        a0 = (a + 1.0) + (a - 1.0) * cw + twoSqrtAAlpha;
        a1 = -2.0 * ((a - 1.0) + (a + 1.0) * cw);
        a2 = (a + 1.0) + (a - 1.0) * cw - twoSqrtAAlpha;
    }
    else if (type == "highshelf")
    {
        b0 = a * ((a + 1.0) + (a - 1.0) * cw + twoSqrtAAlpha);
        b1 = -2.0 * a * ((a - 1.0) + (a + 1.0) * cw);
        b2 = a * ((a + 1.0) + (a - 1.0) * cw - twoSqrtAAlpha);
        a0 = (a + 1.0) - (a - 1.0) * cw + twoSqrtAAlpha;
        a1 = 2.0 * ((a - 1.0) - (a + 1.0) * cw);
        a2 = (a + 1.0) - (a - 1.0) * cw - twoSqrtAAlpha;
    }
    else
    {
        return {};
    }
    // Dividing by a0 gives the form Biquad expects, with a leading denominator coefficient of 1.
    return { b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0 };
}

double eqMagnitude (const std::vector<Biquad>& sections, double frequency)
{
    const double w = 2.0 * std::numbers::pi * frequency / displayRate;
    const std::complex<double> z1 (std::cos (w), -std::sin (w));
    const auto z2 = z1 * z1;
    double product = 1.0;
    for (const auto& s : sections)
    {
        const auto num = s.b0 + s.b1 * z1 + s.b2 * z2;
        const auto den = 1.0 + s.a1 * z1 + s.a2 * z2;
        product *= std::abs (num) / std::abs (den);
    }
    // The small offset keeps the logarithm finite at a perfect null, where the result is -600 dB.
    // An empty cascade gives 0 dB.
    return 20.0 * std::log10 (product + 1e-30);
}

std::vector<float> notchDepth (const std::vector<float>& levels)
{
    const auto n = levels.size();
    std::vector<float> depth (n, 0.0f);
    if (n == 0)
        return depth;

    // Points in one third of an octave: the grid spans log2(400) octaves.
    const auto half = static_cast<std::size_t> (std::lround (static_cast<double> (n - 1) / 8.643856189774725 / 3.0));
    for (std::size_t k = 0; k < n; ++k)
    {
        const float f = curveFrequency (k, n);
        if (f < 40.0f || f > 8000.0f)
            continue;
        // The indices are unsigned, so k - half would wrap to a huge value near the start; the
        // window is cut at both ends instead. For 240 points half is 9, a window of 19 points.
        const auto from = k >= half ? k - half : 0;
        const auto to = std::min (n - 1, k + half);
        double sum = 0.0;
        for (auto j = from; j <= to; ++j)
            sum += levels[j];
        // The mean includes the point itself: one level of -19 dB among 18 levels of 0 dB has a
        // mean of -1 and a depth of 18.
        const double d = sum / static_cast<double> (to - from + 1) - levels[k];
        // Written so that a non-finite level marks no notch.
        depth[k] = d > 0.0 ? static_cast<float> (d) : 0.0f;
    }
    return depth;
}
}
