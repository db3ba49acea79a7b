#include "synth/DisplayCurves.h"

#include "synth/Catalogue.h"
#include "synth/EqDesign.h"
#include "synth/Fft.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace vantor
{
namespace
{
constexpr std::size_t displaySize = 65536;
constexpr double semitone = 1.0594630943592953;       // 2^(1/12)
constexpr double eighthOfSemitone = 1.0145453349375237; // 2^(1/48)
constexpr double floorPower = 1e-20;

bool usableRate (double sampleRate)
{
    return sampleRate > 0.0 && std::isfinite (sampleRate);
}

// Fills s (zeroed, size points) with the first count samples as real parts and
// transforms it. A sample that is infinite or not a number counts as silence: one bad
// sample would otherwise turn every level into NaN.
void transformInto (std::complex<double>* s, std::size_t size, const std::vector<float>& x,
                    std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        if (std::isfinite (x[i]))
            s[i] = x[i];
    fftInPlaceDouble (s, size, false);
}

// Bins lo..hi (both included) of the band from f / ratio to f · ratio, kept within
// 1..top. Clamped before conversion: an extreme rate must not overflow the index.
struct Band
{
    std::size_t lo, hi;
};

Band bandAround (float f, double ratio, double binHz, std::size_t top)
{
    const auto topD = static_cast<double> (top);
    const double lo = std::clamp (std::floor (f / ratio / binHz), 1.0, topD);
    const double hi = std::clamp (std::ceil (f * ratio / binHz), lo, topD);
    return { static_cast<std::size_t> (lo), static_cast<std::size_t> (hi) };
}

double meanPower (const std::complex<double>* s, Band band)
{
    double sum = 0.0;
    for (auto i = band.lo; i <= band.hi; ++i)
        sum += std::norm (s[i]);
    return sum / static_cast<double> (band.hi - band.lo + 1);
}

bool inLevelRange (float f)
{
    return f >= 100.0f && f <= 5000.0f;
}

// Mean over the grid points from 100 Hz to 5 kHz of level(k); a sum when there are
// fewer than two such points.
template <typename Level>
double midBandMean (Level&& level)
{
    const auto& grid = synth::displayGrid();
    double sum = 0.0;
    int count = 0;
    for (int k = 0; k < synth::displayGridPoints; ++k)
    {
        if (! inLevelRange (grid[static_cast<std::size_t> (k)]))
            continue;
        sum += level (k);
        ++count;
    }
    return sum / (count < 2 ? 1.0 : static_cast<double> (count));
}
}

namespace synth
{
std::vector<float> responseCurve (const std::vector<float>& ir, double sampleRate)
{
    if (! usableRate (sampleRate) || ir.empty())
        return {};

    std::vector<std::complex<double>> spectrum (displaySize);
    transformInto (spectrum.data(), displaySize, ir, std::min (ir.size(), displaySize));
    const double binHz = sampleRate / static_cast<double> (displaySize);
    const std::size_t top = displaySize / 2 - 1;

    const auto& grid = displayGrid();
    std::vector<float> curve (displayGridPoints);
    for (std::size_t k = 0; k < curve.size(); ++k)
    {
        const double p = meanPower (spectrum.data(), bandAround (grid[k], semitone, binHz, top));
        curve[k] = static_cast<float> (10.0 * std::log10 (p + floorPower));
    }

    const double m = midBandMean ([&] (int k) { return static_cast<double> (curve[static_cast<std::size_t> (k)]); });
    for (auto& level : curve)
        level = static_cast<float> (level - m);
    return curve;
}
}

std::vector<float> blendCurve (const std::vector<float>& a, const std::vector<float>& b,
                               double sampleRate)
{
    const auto n = std::min (a.size(), b.size());
    if (n < 1 || ! usableRate (sampleRate))
        return {};

    // Unlike the response curve, the parts are never cut: a cancellation late in a
    // long IR still belongs to how the two microphones add.
    std::size_t size = displaySize;
    while (size < n)
        size *= 2;

    // One block for both spectra: the allocator keeps a single large block around
    // between calls, where two would be handed back to the system and faulted in anew.
    std::vector<std::complex<double>> spectra (2 * size);
    const auto* specA = spectra.data();
    const auto* specB = spectra.data() + size;
    transformInto (spectra.data(), size, a, n);
    transformInto (spectra.data() + size, size, b, n);
    const double binHz = sampleRate / static_cast<double> (size);
    const std::size_t top = size / 2 - 1;

    const auto& grid = synth::displayGrid();
    std::vector<float> curve (synth::displayGridPoints);
    for (std::size_t k = 0; k < curve.size(); ++k)
    {
        const auto band = bandAround (grid[k], eighthOfSemitone, binHz, top);
        double ps = 0.0, pa = 0.0, pb = 0.0;
        for (auto i = band.lo; i <= band.hi; ++i)
        {
            ps += std::norm (specA[i] + specB[i]);
            pa += std::norm (specA[i]);
            pb += std::norm (specB[i]);
        }
        const auto width = static_cast<double> (band.hi - band.lo + 1);
        ps /= width;
        pa /= width;
        pb /= width;
        curve[k] = static_cast<float> (10.0 * std::log10 ((ps + floorPower) / ((pa + floorPower) + (pb + floorPower))));
    }
    return curve;
}

std::vector<float> irDisplayCurve (const std::vector<float>& ir, const EqBlock& eq)
{
    auto curve = synth::responseCurve (ir, 48000.0);
    const auto sections = synth::designEq (eq, 48000.0);
    if (curve.empty() || sections.empty())
        return curve;

    const auto& grid = synth::displayGrid();
    const double d = midBandMean ([&] (int k)
    {
        const auto i = static_cast<std::size_t> (k);
        return static_cast<double> (curve[i]) - synth::eqMagnitude (sections, grid[i]);
    });
    for (auto& level : curve)
        level = static_cast<float> (level - d);
    return curve;
}

std::vector<float> notchMarks (const std::vector<float>& response,
                               const std::vector<float>& interaction, const EqBlock& eq)
{
    // Notches are measured in the response without the EQ: a cut the user dialled in
    // on purpose is not comb filtering.
    auto bare = response;
    const auto sections = synth::designEq (eq, 48000.0);
    const auto& grid = synth::displayGrid();
    if (! sections.empty() && bare.size() == grid.size())
        for (std::size_t k = 0; k < bare.size(); ++k)
            bare[k] = static_cast<float> (bare[k] - synth::eqMagnitude (sections, grid[k]));

    auto notches = synth::notchDepth (bare);

    const auto& catalogue = currentCatalogue();
    const float allowance = catalogue.combToleranceDb - 3.0f;
    for (auto& n : notches)
        n = std::max (0.0f, n - allowance);

    // A cancellation between the microphones is marked at its full depth; above 2 kHz,
    // where small shifts already comb, the catalogue may allow some of it.
    if (! notches.empty() && interaction.size() == notches.size())
    {
        const float highAllowance = catalogue.combToleranceHighDb - 3.0f;
        for (std::size_t k = 0; k < notches.size(); ++k)
        {
            const float f = synth::curveFrequency (k, notches.size());
            const float t = f < 2000.0f ? 0.0f : highAllowance;
            notches[k] = std::max (notches[k], -interaction[k] - t);
        }
    }
    return notches;
}
}
