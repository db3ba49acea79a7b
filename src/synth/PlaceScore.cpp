#include "synth/PlaceScore.h"

#include "synth/CabForMic.h"
#include "synth/DefinitionValues.h"
#include "synth/DisplayCurves.h"
#include "synth/EqDesign.h"
#include "synth/Fft.h"
#include "synth/Render.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <numbers>

namespace vantor::synth
{
namespace
{
constexpr std::size_t blendSize = 32768;
constexpr double binHz = scoreRate / static_cast<double> (blendSize); // 1.46484375
constexpr int bandCount = 72;
constexpr int maxStep = 10;
constexpr double stepSeconds = 5e-5;
constexpr double tiny = 1e-30;

struct Band
{
    double fc = 0.0;
    std::size_t lo = 1;
    std::size_t hi = 0;
};

// 72 log-spaced centres from 40 Hz to 12 kHz, each a twelfth of an octave wide.
std::array<Band, bandCount> makeBands()
{
    std::array<Band, bandCount> bands {};
    const double halfWidth = std::pow (2.0, 1.0 / 24.0);
    for (int k = 0; k < bandCount; ++k)
    {
        Band& b = bands[static_cast<std::size_t> (k)];
        b.fc = 40.0 * std::pow (300.0, k / 71.0);
        b.lo = static_cast<std::size_t> (std::max (1.0, std::floor (b.fc / halfWidth / binHz)));
        b.hi = static_cast<std::size_t> (std::ceil (b.fc * halfWidth / binHz));
    }
    return bands;
}

const std::array<Band, bandCount>& blendBands()
{
    static const auto bands = makeBands();
    return bands;
}

std::vector<std::complex<double>> scaledSpectrum (const std::vector<double>& ir, double gain)
{
    std::vector<std::complex<double>> x (blendSize);
    const std::size_t count = std::min (blendSize, ir.size());
    for (std::size_t i = 0; i < count; ++i)
        x[i] = ir[i] * gain;
    fftInPlaceDouble (x, false);
    return x;
}
}

double placeThreshold (const Definitions& definitions, const std::string& box, const std::string& key)
{
    const KeyMap section = resolveSection (definitions, box + " cap");
    const auto found = section.find (key);
    if (found == section.end() || trim (found->second).empty())
        return 0.0;
    return readNumber (found->second) - 3.0;
}

double smoothScoreOfIr (const std::vector<double>& ir, double threshold)
{
    // As a 24-bit file holds it: the panel measures the written IR, so does the search.
    const double full = 8388608.0; // 2^23
    std::vector<float> quantised (ir.size());
    for (std::size_t i = 0; i < ir.size(); ++i)
    {
        const double v = static_cast<float> (ir[i]);
        const double c = v < -1.0 ? -1.0 : std::min (v, 1.0 - 1.0 / full);
        quantised[i] = static_cast<float> (static_cast<double> (std::lround (c * full)) / full);
    }
    const auto depths = notchDepth (responseCurve (quantised, scoreRate));
    double maxDepth = 0.0;
    if (! depths.empty())
        maxDepth = *std::max_element (depths.begin(), depths.end());
    return -10.0 * std::max (0.0, maxDepth - threshold);
}

double scoreSmoothCandidate (const SmoothContext& context, const Place& candidate)
{
    MicSpec spec = context.spec;
    spec.x = candidate.x;
    spec.y = candidate.y;
    spec.distance = candidate.distance;
    const Cab cab = cabForMic (*context.definitions, context.box, spec, scoreRate);
    const auto ir = render (cab, context.N, 1);
    // A place the model cannot render has no response at all, which would measure as
    // perfectly smooth: it stays unscored instead.
    if (ir.empty())
        return CandidateScore {}.score;
    return smoothScoreOfIr (ir, context.threshold);
}

std::vector<std::complex<double>> blendSpectrumOfA (const std::vector<double>& irA, unsigned long N, double blend)
{
    return scaledSpectrum (irA, (1.0 - blend) / irEnergy (N, irA, scoreRate));
}

namespace
{
CandidateScore blendScoreOfSpectra (const std::vector<std::complex<double>>& a, const std::vector<double>& irB,
                                    unsigned long N, double blend, bool invert, double threshold)
{
    double gB = blend / irEnergy (N, irB, scoreRate);
    if (invert)
        gB = -gB;
    const auto b = scaledSpectrum (irB, gB);

    const auto& bands = blendBands();
    std::array<double, bandCount> ref {};
    for (std::size_t k = 0; k < bands.size(); ++k)
    {
        const Band& band = bands[k];
        if (band.lo > band.hi)
        {
            ref[k] = 2.0 * tiny;
            continue;
        }
        double sumA = 0.0;
        double sumB = 0.0;
        for (std::size_t m = band.lo; m <= band.hi; ++m)
        {
            sumA += std::norm (a[m]);
            sumB += std::norm (b[m]);
        }
        ref[k] = (sumA + tiny) + (sumB + tiny);
    }

    // u of every band at every shift. B delayed by tau is a phase rotation of its bins,
    // no new transform; the rotation of step s is the s-th power of step 1's, and
    // step -s rotates by its conjugate. Step 0 adds the two unrotated.
    constexpr int steps = 2 * maxStep + 1;
    std::array<std::array<double, steps>, bandCount> u {};
    for (std::size_t k = 0; k < bands.size(); ++k)
    {
        auto& uk = u[k];
        uk.fill (tiny);
        const Band& band = bands[k];
        for (std::size_t m = band.lo; m <= band.hi; ++m)
        {
            // Plain real arithmetic: std::complex's product checks for NaN through a
            // library call, which would cost more than the rest of the score.
            const double angle = -2.0 * std::numbers::pi * static_cast<double> (m) * binHz * stepSeconds;
            const double oneRe = std::cos (angle), oneIm = std::sin (angle);
            const double aRe = a[m].real(), aIm = a[m].imag();
            const double bRe = b[m].real(), bIm = b[m].imag();
            auto power = [] (double re, double im) { return re * re + im * im; };
            uk[maxStep] += power (aRe + bRe, aIm + bIm);
            double rRe = 1.0, rIm = 0.0;
            for (int s = 1; s <= maxStep; ++s)
            {
                const double nextRe = rRe * oneRe - rIm * oneIm;
                rIm = rRe * oneIm + rIm * oneRe;
                rRe = nextRe;
                // b·r for a delay of s steps, b·conj(r) for an advance.
                const double pRe = bRe * rRe, pIm = bIm * rIm, qRe = bRe * rIm, qIm = bIm * rRe;
                uk[static_cast<std::size_t> (maxStep + s)] += power (aRe + (pRe - pIm), aIm + (qRe + qIm));
                uk[static_cast<std::size_t> (maxStep - s)] += power (aRe + (pRe + pIm), aIm + (qIm - qRe));
            }
        }
    }

    CandidateScore best { -1e30, 0.0 };
    double bestTau = 0.0;
    for (int s = -maxStep; s <= maxStep; ++s)
    {
        const double tau = s * stepSeconds;
        double score = 0.0;
        for (std::size_t k = 0; k < bands.size(); ++k)
        {
            const double v = 10.0 * std::log10 (u[k][static_cast<std::size_t> (s + maxStep)] / ref[k]);
            // Reinforcement earns nothing; cancellation costs, above 2 kHz only past
            // the threshold and at a lower weight.
            score += bands[k].fc <= 2000.0 ? std::min (0.0, v) : 0.8 * std::min (0.0, v + threshold);
        }
        if (score > best.score + 1e-9 || (std::abs (score - best.score) <= 1e-9 && std::abs (tau) < std::abs (bestTau)))
        {
            best.score = score;
            bestTau = tau;
        }
    }
    best.shift = bestTau * 1000.0;
    return best;
}
}

CandidateScore blendScoreOfIrs (const std::vector<double>& irA, const std::vector<double>& irB,
                                unsigned long N, double blend, bool invert, double threshold)
{
    return blendScoreOfSpectra (blendSpectrumOfA (irA, N, blend), irB, N, blend, invert, threshold);
}

CandidateScore scoreBlendCandidate (const BlendContext& context, const Place& candidate)
{
    MicSpec specB = context.pair.b;
    specB.x = candidate.x;
    specB.y = candidate.y;
    specB.distance = candidate.distance;
    Cab cabB = cabForMic (*context.definitions, context.state.box, specB, scoreRate);
    const double tB = earliestArrival (cabB);
    std::vector<double> ownA;
    const std::vector<double>* irA = &context.irA;
    if (context.working.align)
    {
        cabB.firstArrivalS = tB;
    }
    else
    {
        Cab cabA = context.cabA;
        cabA.firstArrivalS = std::min (context.tA, tB);
        cabB.firstArrivalS = cabA.firstArrivalS;
        ownA = render (cabA, context.N, 1);
        irA = &ownA;
    }
    const auto irB = render (cabB, context.N, 1);
    // Without one of the IRs there is no blend to judge, and silence would not cancel.
    if (irA->empty() || irB.empty())
        return CandidateScore {};
    const auto& w = context.working;
    if (w.align && ! context.spectrumA.empty())
        return blendScoreOfSpectra (context.spectrumA, irB, context.N, w.blend, w.invert, context.threshold);
    return blendScoreOfIrs (*irA, irB, context.N, w.blend, w.invert, context.threshold);
}
}
