/*
 * Rewrites each driver's cone modes as per-ring coefficients that refer to shared tables of cosine
 * and sine weights. Each angular order is first folded into 0 to 16; orders 1 to 15 then find or
 * create a slot in the tables, while the rest need only plain ring sums. The tables are filled as
 * modes are met, so slot numbers follow the order in which the modes come.
 */
#include "synth/ModeRings.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vantor::synth
{
namespace
{
// Angle of point j of a ring of the given parity, as the cone grid places it.
double pointAngle (int j, int parity) { return (j + 0.5 * parity) * 2.0 * std::numbers::pi / 16.0; }

// On the points of a ring, cos(n·φ + ψ) equals cos(m·φ + ψ') for an order m of 0 .. 16:
// 32·φ is a whole number of turns on both ring parities, and cos(-m·φ + ψ) is
// cos(m·φ - ψ).
struct RingOrder
{
    int n = 0;
    double phase = 0.0;
};

RingOrder ringOrder (int order, double phase)
{
    // The remainder keeps the sign of the order, hence the correction below. Order -3 becomes 29,
    // which folds to 3 with the phase negated; order 20 folds to 12 in the same way.
    int n = order % 32;
    if (n < 0)
        n += 32;
    if (n > 16)
        return { 32 - n, -phase };
    return { n, phase };
}

int slotOf (ModeRings& rings, int n)
{
    const auto found = std::find (rings.orders.begin(), rings.orders.end(), n);
    if (found != rings.orders.end())
        return static_cast<int> (found - rings.orders.begin());
    rings.orders.push_back (n);
    // Even parity is pushed before odd, which is what makes slot · 2 + parity the right index into
    // both tables.
    for (int parity = 0; parity < 2; ++parity)
    {
        std::array<double, 8> c {}, s {};
        for (int j = 0; j < 8; ++j)
        {
            c[static_cast<std::size_t> (j)] = std::cos (n * pointAngle (j, parity));
            s[static_cast<std::size_t> (j)] = std::sin (n * pointAngle (j, parity));
        }
        rings.cosWeights.push_back (c);
        rings.sinWeights.push_back (s);
    }
    return static_cast<int> (rings.orders.size()) - 1;
}
}

void prepareModeRings (ModeRings& rings, const std::vector<std::vector<ConeMode>>& driverModes,
                       const std::vector<std::vector<ConePoint>>& conePoints,
                       const std::vector<std::vector<std::vector<double>>>& modeShapes)
{
    // The orders and both weight tables must be emptied together, since slot numbers index all
    // three.
    rings.orders.clear();
    rings.cosWeights.clear();
    rings.sinWeights.clear();
    rings.drivers.resize (conePoints.size());
    for (std::size_t d = 0; d < conePoints.size(); ++d)
    {
        auto& modes = rings.drivers[d];
        modes.clear();
        // A driver without a mode list keeps its entry, with no modes in it.
        if (d >= driverModes.size())
            continue;
        for (std::size_t i = 0; i < driverModes[d].size(); ++i)
        {
            const ConeMode& mode = driverModes[d][i];
            ModeRings::Mode m;
            m.inverseHz = 1.0 / mode.hz;
            m.inverseQ = 1.0 / mode.q;
            m.amplitude = mode.amplitude;
            const RingOrder order = ringOrder (mode.angularOrder, mode.angularPhase);
            // The order given and the folded one are tested separately, as an order of 32 folds to
            // 0 yet keeps its phase and asymmetry, unlike a true order 0.
            if (mode.angularOrder != 0 && order.n != 0 && order.n != 16)
                m.slot = slotOf (rings, order.n);
            for (int r = 0; r < coneRings; ++r)
            {
                const auto ring = static_cast<std::size_t> (r);
                // The ring's first point supplies the radius for the whole ring.
                const double rho = conePoints[d][ring * conePointsPerRing].rho;
                const double radial = std::cos (mode.radialOrder * std::numbers::pi * rho + mode.radialPhase);
                for (int j = 0; j < conePointsPerRing; ++j)
                    m.ringSum[ring] += modeShapes[d][i][ring * conePointsPerRing + static_cast<std::size_t> (j)];
                if (mode.angularOrder == 0)
                    m.plain[ring] = radial;
                else if (m.slot >= 0)
                {
                    // From cos(nφ + ψ) = cos ψ · cos nφ - sin ψ · sin nφ, which is why the sine
                    // part is negative.
                    m.cosine[ring] = radial * std::cos (order.phase);
                    m.sine[ring] = -radial * std::sin (order.phase);
                    m.plain[ring] = radial * mode.asymmetry;
                }
                else
                {
                    // Order 0 or 16 on the ring: the pattern is the same at every point.
                    const double sign = order.n == 16 && r % 2 != 0 ? -1.0 : 1.0;
                    // Odd rings sit half a step round, so 16·φ is an odd multiple of π there and
                    // the cosine changes sign; its sine is zero on both parities.
                    m.plain[ring] = radial * (sign * std::cos (order.phase) + mode.asymmetry);
                }
            }
            modes.push_back (m);
        }
    }
}
}
