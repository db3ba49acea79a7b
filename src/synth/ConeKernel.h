#pragma once

#include "synth/BinChain.h"
#include "synth/ModeRings.h"

#include <cstddef>

// The innermost loops of a render, run for every driver at every block of bins, bins
// in vector lanes. Kept in their own file so they can be compiled for wider vector
// units. Values of a block are laid out [point · blockBins + bin].
namespace vantor::synth::kernels
{
// The most cone terms of one driver: two floor images of every point.
inline constexpr std::size_t maxDriverTerms = 2 * pointsPerCone;

// One driver's cone terms, indexed image · 112 + point, at one block of bins.
struct ConeTerms
{
    const double* alpha;
    const double* beta;
    const double* tilt;
    const double* fullLoss;
    const double* lag;
    const double* stepRe; // [term · blockBins + bin]
    const double* stepIm;
    std::size_t images;
    double anchorStep;    // binStep · k0: the block's first bin's angle per second of lag
    bool libraryAnchors;  // anchors beyond fastSinCos's range
    OffAxis loss;         // for every bin of the block
    double maxTilt;       // the largest tilt of the terms
    const double* qRe;    // the block's lanes of the microphone's terms
    const double* qIm;
    const double* kf;
};

// g[point][bin] = the sum over the point's images of (alpha + beta·q)·loss·e^(-j·ω·lag),
// added in image order: the pressure of each cone point per unit of its velocity.
void conePointSums (const ConeTerms& terms, double* gRe, double* gIm) noexcept;

// What the velocity sum of one driver reads at one block.
struct ConeVelocity
{
    const double* gRe; // the point sums above
    const double* gIm;
    const ModeRings* rings;
    std::size_t driver;
    const double* frequency;  // the block's lanes
    const double* lambda;     // [ring · lambdaStride + bin]
    std::size_t lambdaStride;
    const double* lateRe;     // the points' jitter phasors, [point · blockBins + bin]; null without jitter
    const double* lateIm;
    const double* lateLevel;  // the block's lanes
    double* ringRe;           // out: each ring's summed velocity, [ring · blockBins + bin]; may be null
    double* ringIm;
};

// Σ_p v_p·g_p over one driver's points, with v_p = λ + late + Σ_i M_i·shape_i[p]: the
// rings' plain sums weighted by their decoupling, each mode's response M_i times its
// projection on the point sums, and the jitter's late arrivals. With ringRe set, also
// Σ_p v_p over each ring.
void coneVelocitySum (const ConeVelocity& in, double* vRe, double* vIm) noexcept;
}
