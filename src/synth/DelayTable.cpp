/*
 * Splits each delay phasor into an anchor at a block's first bin and a step within the block.
 * prepareDelays stores the steps and chooses the sine routine; blockDelays computes the anchor and
 * multiplies the two. Prepare the table again whenever its lags or bin step change.
 */
#include "synth/DelayTable.h"

#include "synth/FastSinCos.h"
#include "synth/Lanes.h"
#include "synth/TargetClones.h"

#include <algorithm>
#include <cmath>

#pragma GCC diagnostic ignored "-Wpsabi" // see Lanes.h

namespace vantor::synth
{
LOFTWRIGHT_CLONES
void prepareDelays (DelayTable& table, double binStep, std::size_t highestBin)
{
    table.binStep = binStep;
    const std::size_t count = table.lag.size();
    table.stepRe.resize (count * blockBins);
    table.stepIm.resize (count * blockBins);
    double longest = 0.0;
    for (double lag : table.lag)
        longest = std::max (longest, std::abs (lag));
    // This product bounds the size of every anchor angle up to highestBin. The negated comparison
    // also sends a NaN product to the library functions.
    table.libraryAnchors = ! (binStep * static_cast<double> (highestBin) * longest <= fastSinCosLimit);

    // Each step is its own sine and cosine, not a power of the first; a lag's eight
    // steps are one vector of lanes.
    LaneVector steps;
    for (std::size_t b = 0; b < blockBins; ++b)
        steps.set (b, -(binStep * static_cast<double> (b)));
    for (std::size_t i = 0; i < count; ++i)
    {
        const LaneVector angle = steps * table.lag[i];
        LaneVector sine {}, cosine {};
        laneSinCos (angle, table.libraryAnchors, sine, cosine);
        storeLanes (table.stepRe.data() + i * blockBins, cosine);
        storeLanes (table.stepIm.data() + i * blockBins, sine);
    }
}

namespace
{
// The anchor e^(-j·k0·binStep·lag) of row i.
void delayAnchor (const DelayTable& table, std::size_t i, std::size_t k0, double& re, double& im) noexcept
{
    const double angle = -(table.binStep * static_cast<double> (k0)) * table.lag[i];
    if (table.libraryAnchors)
    {
        re = std::cos (angle);
        im = std::sin (angle);
        return;
    }
    // fastSinCos writes the sine first, hence im before re.
    fastSinCos (angle, im, re);
}
}

// Multiplying phasors adds their angles: anchor 16 times step 3 gives bin 19. Both outputs need
// room for blockBins values, and k0 must not exceed the highestBin given to prepareDelays, or the
// chosen sine routine may not cover the angle.
void blockDelays (const DelayTable& table, std::size_t i, std::size_t k0, double* re, double* im) noexcept
{
    double ar = 0.0, ai = 0.0;
    delayAnchor (table, i, k0, ar, ai);
    const double* sr = table.stepRe.data() + i * blockBins;
    const double* si = table.stepIm.data() + i * blockBins;
    for (std::size_t b = 0; b < blockBins; ++b)
    {
        re[b] = ar * sr[b] - ai * si[b];
        im[b] = ar * si[b] + ai * sr[b];
    }
}
}
