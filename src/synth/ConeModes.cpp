/*
 * Turns a box's mode keys into the break-up modes and gains of its drivers. One seeded generator
 * first fills a base list of modes; each driver then gets a copy of that list with small random
 * changes, and one gain. The random numbers are taken from a single stream in statement order, so
 * adding, removing or moving a draw changes the values that follow it. The range readers swap
 * unusable ends for defaults before any logarithm or power sees them.
 */
#include "synth/ConeModes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace vantor::synth
{
namespace
{
// A number key with a default; an absent, empty or non-finite value gives the default.
double number (const KeyMap& keys, const std::string& key, double fallback)
{
    const auto found = keys.find (key);
    if (found == keys.end() || found->second.empty())
        return fallback;
    const double value = readNumber (found->second);
    return std::isfinite (value) ? value : fallback;
}

// A range key whose ends must be finite; anything else gives the defaults.
Range finiteRange (const KeyMap& keys, const std::string& key, double low, double high)
{
    const auto range = rangeValue (keys, key, low, high);
    if (! std::isfinite (range.low) || ! std::isfinite (range.high))
        return { low, high };
    return range;
}

// A range used as a base of logarithms and powers: both ends must be above 0.
Range positiveRange (const KeyMap& keys, const std::string& key, double low, double high)
{
    // One bad end discards both: "0..5000" for breakup_hz gives 1200..7000, not 1200..5000.
    const auto range = finiteRange (keys, key, low, high);
    if (range.low <= 0.0 || range.high <= 0.0)
        return { low, high };
    return range;
}

// One uniform number in [0, 1] from two successive 32-bit outputs.
double draw (std::mt19937& source)
{
    // The first output is the low word and the second the high word. They are read in separate
    // statements because C++ does not fix the order of two calls within one sum. Outputs 0 and
    // 2147483648 give 0.5; the largest pair rounds up to exactly 1.
    const double o1 = static_cast<double> (source());
    const double o2 = static_cast<double> (source());
    return (o1 + o2 * 4294967296.0) / 18446744073709551616.0;
}

double lerp (const Range& r, double p) { return r.low + p * (r.high - r.low); }
}

Range breakupRange (const KeyMap& keys)
{
    return positiveRange (keys, "breakup_hz", 1200.0, 7000.0);
}

std::uint32_t coneSeed (const KeyMap& keys)
{
    const double value = number (keys, "seed", 1.0);
    // fmod of an integral double is exact, so any size and sign works without overflow.
    double wrapped = std::fmod (std::trunc (value), 4294967296.0);
    // fmod keeps the sign of its input, so seed -1 arrives as -1 and becomes 4294967295.
    // Converting a negative double to an unsigned type would be undefined.
    if (wrapped < 0.0)
        wrapped += 4294967296.0;
    return static_cast<std::uint32_t> (wrapped);
}

DriverModes coneModes (const KeyMap& keys, std::size_t driverCount)
{
    const auto breakup = breakupRange (keys);
    const auto q = positiveRange (keys, "mode_Q", 3.0, 9.0);
    const auto residue = finiteRange (keys, "mode_residue_abs", 0.08, 0.4);
    const auto first3 = finiteRange (keys, "mode_level_rel_piston_db_first3", 4.0, 8.0);
    const auto rest = finiteRange (keys, "mode_level_rel_piston_db_rest", -2.0, 4.0);
    const auto frequencySpread = finiteRange (keys, "driver_mode_frequency_spread_percent", -1.5, 1.5);
    const auto residueSpread = finiteRange (keys, "driver_mode_residue_spread_db", -1.0, 1.0);
    const auto sensitivitySpread = finiteRange (keys, "driver_sensitivity_spread_db", -0.5, 0.5);
    // Presence alone selects this path: an empty value does so too, with a range of 0..0 dB.
    const bool levelPath = keys.count ("mode_level_rel_piston_db_first3") != 0;

    // Compared as a double before the cast: a huge or infinite count must not overflow.
    double countValue = 16.0;
    if (const auto found = keys.find ("mode_count"); found != keys.end() && ! found->second.empty())
        countValue = std::trunc (readNumber (found->second));
    // NaN is tested first because it fails both comparisons and would otherwise reach the cast.
    const int count = std::isnan (countValue) ? 16
                      : countValue <= 0.0     ? 0
                      : countValue >= maxModeCount ? maxModeCount
                                                   : static_cast<int> (countValue);
    const double jitter = number (keys, "mode_spacing_jitter_fraction", 0.2);
    const double gain = number (keys, "mode_gain", 1.0);
    const double share = number (keys, "mode_axisymmetric_share", 0.25);
    const double eps = number (keys, "mode_asymmetry_eps", 0.0);
    // Modes are evenly spaced in log frequency. With the defaults, ln(7000 / 1200) / 15 is about
    // 0.1176, so neighbours lie about 12.5 % apart before jitter. The max avoids a division by
    // zero for a single mode.
    const double step = std::log (breakup.high / breakup.low) / (std::max (count, 2) - 1);

    std::mt19937 source (coneSeed (keys));
    std::vector<ConeMode> base;
    base.reserve (static_cast<size_t> (count));
    for (int k = 0; k < count; ++k)
    {
        ConeMode mode;
        // Jitter is a fraction of one step, so the end modes can fall slightly outside the range:
        // with the defaults the first lies between about 1172 and 1229 Hz.
        mode.hz = breakup.low * std::exp (((2.0 * draw (source) - 1.0) * jitter + k) * step);
        // Interpolates by ratio: a draw of 0.5 in 3..9 gives about 5.2, not 6.
        mode.q = q.low * std::pow (q.high / q.low, draw (source));
        double a = lerp (residue, draw (source)) * gain;
        // The residue and its sign are drawn on both paths, although the level path sets its own
        // amplitude below; skipping them there would shift the draws after them.
        if (draw (source) < 0.5)
            a = -a;
        // The factor stays just under 7 because a draw can be exactly 1, which must still give 6.
        mode.radialOrder = static_cast<std::int32_t> (draw (source) * 6.999);
        const auto n = static_cast<std::int32_t> (draw (source) * 3.999);
        mode.angularPhase = 2.0 * std::numbers::pi * draw (source);
        mode.radialPhase = std::numbers::pi * draw (source);

        if (! levelPath)
        {
            mode.amplitude = a;
            mode.angularOrder = n;
            mode.asymmetry = 0.0;
        }
        else
        {
            const double level = lerp (k < 3 ? first3 : rest, draw (source));
            // The level is that of piston plus mode, with the piston at 1: 6 dB gives about 0.995,
            // and -2 dB gives about -0.206, already negative.
            mode.amplitude = std::pow (10.0, level / 20.0) - 1.0;
            // The second draw happens only for levels above 0 dB, so a changed level range can
            // also move the later draws.
            if (level > 0.0 && draw (source) < 0.3)
                mode.amplitude = -mode.amplitude;
            if (share > draw (source))
                mode.angularOrder = 0;
            else
                mode.angularOrder = static_cast<std::int32_t> (draw (source) * 2.999) + 1;
            // Drawn for every mode, axisymmetric or not, so later draws keep their places.
            mode.asymmetry = draw (source) < 0.5 ? -eps : eps;
        }
        base.push_back (mode);
    }

    DriverModes out;
    out.modes.reserve (driverCount);
    out.gains.reserve (driverCount);
    for (std::size_t d = 0; d < driverCount; ++d)
    {
        // Drivers are drawn one after another from the shared base, so a larger driverCount leaves
        // the earlier drivers unchanged.
        auto modes = base;
        for (auto& mode : modes)
        {
            const double pa = draw (source);
            const double pb = draw (source);
            mode.hz *= 1.0 + lerp (frequencySpread, pa) * 0.01;
            mode.amplitude *= std::pow (10.0, lerp (residueSpread, pb) / 20.0);
        }
        out.modes.push_back (std::move (modes));
        out.gains.push_back (std::pow (10.0, lerp (sensitivitySpread, draw (source)) / 20.0));
    }
    return out;
}
}
