#pragma once

#include <cstddef>

// The innermost loops of a render, run for every driver at every bin. Kept in
// their own file so they can be compiled for wider vector units.
namespace vantor::synth::kernels
{
// How the microphone's off-axis loss applies at this bin.
enum class OffAxis
{
    none,    // figure of eight, or no loss rated
    partial, // exp(tilt · kf), computed per point
    full     // the prepared complete loss
};

// One bin's view of a driver's prepared cone terms, as parallel arrays indexed
// image · points + point.
struct ConeTerms
{
    const double* amplitude;
    const double* alpha;
    const double* beta;
    const double* tilt;
    const double* fullLoss;
    const double* coarseRe;
    const double* coarseIm;
    const double* middleRe;
    const double* middleIm;
    const double* fineRe;
    const double* fineIm;
};

// out[p] = the sum over images of amplitude·loss·(alpha + beta·q)·coarse·middle·fine,
// added in image order, for p < points.
void coneImageSums (const ConeTerms& t, std::size_t points, std::size_t images, double qRe, double qIm, double kf,
                    OffAxis loss, double* outRe, double* outIm) noexcept;

// v[p] += Σ m[i]·shapes[i][p] over the modes in list order, for p < points.
void addModes (const double* const* shapes, const double* mRe, const double* mIm, std::size_t modes,
               std::size_t points, double* vRe, double* vIm) noexcept;

// Σ v[p]·g[p] over p < points, in a fixed order of partial sums.
void complexDot (const double* vRe, const double* vIm, const double* gRe, const double* gIm, std::size_t points,
                 double& sumRe, double& sumIm) noexcept;
}
