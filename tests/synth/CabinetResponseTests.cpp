// Every built-in box, shot by its own microphone on the cap at 5 cm with the horn off,
// must answer like the loudspeaker it describes: the right low-frequency roll-off for
// its alignment, a top end that fits its cone size, and no DC. Ported boxes we
// authored are tuned by the QB3 alignment of their own air volume, and the neodymium
// and lightweight boxes reach higher than the classic and plain ones.
#include "RenderFixtures.h"

#include "synth/Catalogue.h"
#include "synth/Fft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <limits>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <vector>

using namespace vantor;
using namespace vantor::synth;

namespace
{
constexpr unsigned long transform = 16384; // the size of the application's final renders

// The four boxes whose sections are kept as they were measured.
const std::set<std::string> measuredBoxes { "1x12-round", "2x10-classic-tall", "4x10-classic", "8x10-classic" };

// Power spectrum of an IR, zero-padded to `size` points.
struct PowerSpectrum
{
    std::vector<double> power; // bins 0 .. size/2
    double binHz = 0.0;

    PowerSpectrum (const std::vector<double>& ir, std::size_t size, double rate)
    {
        std::vector<std::complex<double>> x (size);
        std::copy (ir.begin(), ir.begin() + static_cast<long> (std::min (size, ir.size())), x.begin());
        fftInPlaceDouble (x, false);
        power.resize (size / 2 + 1);
        for (std::size_t k = 0; k < power.size(); ++k)
            power[k] = std::norm (x[k]);
        binHz = rate / static_cast<double> (size);
    }

    double binDb (std::size_t k) const { return 10.0 * std::log10 (power[k]); }

    // Mean power of the bins from `low` to `high` Hz.
    double bandDb (double low, double high) const
    {
        double sum = 0.0;
        int count = 0;
        for (auto k = static_cast<std::size_t> (std::ceil (low / binHz)); k < power.size() && k * binHz <= high; ++k)
        {
            sum += power[k];
            ++count;
        }
        return 10.0 * std::log10 (sum / count);
    }

    // Half an octave around f: wide enough that single cone modes do not decide.
    double smoothedDb (double f) const { return bandDb (f * std::pow (2.0, -0.25), f * std::pow (2.0, 0.25)); }

    // The bass guitar's own range, above every box's low roll-off and below break-up.
    double midbandDb() const { return bandDb (100.0, 1000.0); }
};

constexpr double step = 1.0072464122237039; // 2^(1/96)

// Where the smoothed response, going up from 1 kHz, first falls 10 dB below the midband.
double topEndHz (const PowerSpectrum& s)
{
    const double floor = s.midbandDb() - 10.0;
    for (double f = 1000.0; f < 20000.0; f *= step)
        if (s.smoothedDb (f) < floor)
            return f;
    return std::numeric_limits<double>::infinity();
}

// Where the smoothed response, going up from 10 Hz, first comes within 10 dB of the midband.
double lowEndHz (const PowerSpectrum& s)
{
    const double floor = s.midbandDb() - 10.0;
    for (double f = 10.0; f < 1000.0; f *= step)
        if (s.smoothedDb (f) >= floor)
            return f;
    return std::numeric_limits<double>::infinity();
}

// The tuning of a ported box, or the resonance of a closed one, fs sqrt(1 + alpha) (the
// built-in boxes leave box_q_factor at 1).
double lowResonanceHz (const Cab& cab)
{
    if (cab.ported)
        return cab.fbHz;
    const double alpha = cab.chamberDrivers * cab.driverVasL / cab.chamberVolumeL;
    return cab.driverFsHz * std::sqrt (alpha + 1.0);
}

// The fourth-order vented response s^4 / (s^4 + a1 s^3 + a2 s^2 + a3 s + 1), normalised
// to sqrt(fs fb), with the port's leakage Q: tuning ratio h, compliance ratio alpha,
// total Q q. Its squared magnitude is w^8 / (w^8 + A1 w^6 + A2 w^4 + A3 w^2 + 1).
struct VentedTerms
{
    double a1, a2, a3;

    VentedTerms (double h, double alpha, double q, double ql)
        : a1 ((h * q + ql) / (std::sqrt (h) * ql * q)),
          a2 (((h * h + alpha + 1.0) * ql * q + h) / (h * ql * q)),
          a3 ((h * ql + q) / (std::sqrt (h) * ql * q))
    {
    }
    double A1() const { return a1 * a1 - 2.0 * a2; }
    double A2() const { return a2 * a2 + 2.0 - 2.0 * a1 * a3; }
};

// QB3 (SQB3 above the Butterworth point) for compliance ratio alpha: the tuning ratio
// h and the total Q at which A1 = A2 = 0, solved by Newton's method from B4.
double qb3TuningRatio (double alpha, double ql)
{
    double h = 1.0, q = 0.4;
    for (int i = 0; i < 100; ++i)
    {
        const VentedTerms t (h, alpha, q, ql);
        const double d = 1e-7;
        const VentedTerms th (h + d, alpha, q, ql), tq (h, alpha, q + d, ql);
        const double j11 = (th.A1() - t.A1()) / d, j12 = (tq.A1() - t.A1()) / d;
        const double j21 = (th.A2() - t.A2()) / d, j22 = (tq.A2() - t.A2()) / d;
        const double det = j11 * j22 - j12 * j21;
        h -= (j22 * t.A1() - j12 * t.A2()) / det;
        q -= (j11 * t.A2() - j21 * t.A1()) / det;
    }
    const VentedTerms t (h, alpha, q, ql);
    EXPECT_LT (std::abs (t.A1()) + std::abs (t.A2()), 1e-9) << "QB3 did not converge for alpha " << alpha;
    return h;
}

// Length of a round port of 15 % of the chamber's cone area, a common size, that tunes
// the chamber to the box's tuning: Helmholtz with an end correction of 0.732 diameters
// (one flanged end, one free); its diameter comes back in `diameter`.
double portLengthM (const Cab& cab, double& diameter)
{
    const double portShareOfConeArea = 0.15;
    const double area = portShareOfConeArea * cab.chamberDrivers * std::numbers::pi * cab.effectiveRadiusM * cab.effectiveRadiusM;
    diameter = 2.0 * std::sqrt (area / std::numbers::pi);
    const double omega = 2.0 * std::numbers::pi * cab.fbHz;
    return 343.0 * 343.0 * area / (omega * omega * cab.chamberVolumeL / 1000.0) - 0.732 * diameter;
}

MicSpec capShotHornOff()
{
    MicSpec spec; // x = y = 0 on the first driver's cap, 5 cm away, the box's own microphone and back
    spec.horn = false;
    return spec;
}

// The box's own voice without its microphone's colour: a cardioid with no presence
// peaks, no top roll-off, no proximity lift and no high-pass near the bass.
Cab throughFlatMicrophone (Cab cab)
{
    cab.micPresenceEq.clear();
    cab.micTopCornerHz = 0.0;
    cab.micLowpassHz = 1.0e9;
    cab.micHighpassHz = 1.0;
    cab.proximityStrength = 0.0;
    cab.figure8 = false;
    return cab;
}

double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    const std::size_t half = values.size() / 2;
    return values.size() % 2 == 1 ? values[half] : 0.5 * (values[half - 1] + values[half]);
}

// Top-end window of each cone size (driver radius in metres), in Hz.
struct TopEndWindow
{
    float radiusAbove;
    double low, high;
};
const TopEndWindow topEndWindows[] = {
    { 0.15f, 2000.0, 3200.0 },                                     // 15-inch
    { 0.095f, 2800.0, 4600.0 },                                    // 10- and 12-inch
    { 0.0f, 4500.0, std::numeric_limits<double>::infinity() },     // 6- and 8-inch
};
}

// The given boxes set the pattern; each authored ported box takes the QB3 tuning of its
// own air volume and driver, and a port of sensible size reaches it inside the box.
TEST (CabinetResponse, AuthoredPortedBoxesTakeTheQb3TuningOfTheirVolume)
{
    int checked = 0;
    for (const auto& look : panelCatalogue().looks)
    {
        const Cab cab = render_fixtures::builtInCab (look.name, capShotHornOff());
        if (! cab.ported || measuredBoxes.count (look.name) != 0)
            continue;
        SCOPED_TRACE (look.name);
        ++checked;
        const double alpha = cab.chamberDrivers * cab.driverVasL / cab.chamberVolumeL;
        EXPECT_NEAR (cab.fbHz, cab.driverFsHz * qb3TuningRatio (alpha, cab.portLossQ), 0.5);

        double diameter = 0.0;
        const double length = portLengthM (cab, diameter);
        const double wall = 0.018, innerDepth = cab.baffleDepthM - 2.0 * wall;
        EXPECT_GE (length, wall);
        EXPECT_LE (length + diameter, innerDepth);
    }
    EXPECT_EQ (checked, 20);
}

TEST (CabinetResponse, EveryBoxRollsOffLikeALoudspeakerAndPassesNoDc)
{
    for (const auto& look : panelCatalogue().looks)
    {
        SCOPED_TRACE (look.name);
        const Cab cab = render_fixtures::builtInCab (look.name, capShotHornOff());
        ASSERT_EQ (cab.lengthMs, 100.0);
        ASSERT_EQ (cab.tailFadeMs, 15.0);
        const auto delivered = render (cab, transform, 0);
        ASSERT_EQ (delivered.size(), 4800u);

        // Far below resonance the delivered 100 ms IR shows only what its cut dropped
        // (the part before time zero, a flat floor some 50 dB down), so the roll-off is
        // read from the IR kept whole, whose spectrum is the model's own.
        const auto whole = render_fixtures::wholeIr (cab, transform);
        const PowerSpectrum model (whole, transform, cab.sampleRate);
        const double resonance = lowResonanceHz (cab);
        const auto k1 = static_cast<std::size_t> (std::lround (resonance / 4.0 / model.binHz));
        const auto k2 = static_cast<std::size_t> (std::lround (resonance / 2.0 / model.binHz));
        const double slope = (model.binDb (k2) - model.binDb (k1)) / std::log2 (static_cast<double> (k2) / static_cast<double> (k1));
        EXPECT_GE (slope, 10.0) << "dB per octave below " << resonance << " Hz";
        EXPECT_LE (slope, 30.0) << "dB per octave below " << resonance << " Hz";

        const PowerSpectrum heard (delivered, 65536, cab.sampleRate);
        const double top = topEndHz (heard);
        const auto& window = *std::find_if (std::begin (topEndWindows), std::end (topEndWindows),
                                            [&] (const TopEndWindow& w) { return look.driverRadius > w.radiusAbove; });
        EXPECT_GE (top, window.low);
        EXPECT_LE (top, window.high);

        double sum = 0.0, peak = 0.0;
        for (double v : delivered)
        {
            sum += v;
            peak = std::max (peak, std::abs (v));
        }
        EXPECT_LE (std::abs (sum), 1e-6 * peak);

        // Taking the DC out leaves the response above 30 Hz as the cut and fade made it.
        const PowerSpectrum before (render_fixtures::cutAndFade (whole, 4800, 720), 65536, cab.sampleRate);
        double change = 0.0;
        for (auto k = static_cast<std::size_t> (std::ceil (30.0 / heard.binHz)); k < heard.power.size(); ++k)
            change = std::max (change, std::abs (heard.binDb (k) - before.binDb (k)));
        EXPECT_LE (change, 0.1) << "dB above 30 Hz";

        char row[160];
        std::snprintf (row, sizeof row, "%s %.0f Hz, Vas/Vb %.2f, %.1f dB/oct, -10 dB at %.0f Hz and %.0f Hz",
                       cab.ported ? "tuned" : "closed", resonance,
                       cab.chamberDrivers * cab.driverVasL / cab.chamberVolumeL, slope, lowEndHz (model), top);
        RecordProperty (look.name, row);
    }
}

// Neodymium and lightweight boxes carry lighter, stiffer cones than the classic and
// plain ones (break-up higher, coils rolling off later), so each reaches at least as
// high as the middle of the classic and plain boxes on the same driver. The rule is
// about the cones, so every box is heard through one flat microphone: the boxes' own
// microphones put their presence peaks (the d112's at 4 kHz on the 15-inch boxes)
// where the response crosses, and would decide it instead.
TEST (CabinetResponse, LighterConesReachAboveTheClassicAndPlainBoxesOnTheirDriver)
{
    enum Family { classic = 0, plain = 2, neo = 3, light = 4 };
    struct Top
    {
        std::string box;
        float radius;
        double hz;
    };
    std::map<float, std::vector<double>> plainConeTops; // by driver radius
    std::vector<Top> lighterConeTops;
    for (const auto& look : panelCatalogue().looks)
    {
        if (look.family != classic && look.family != plain && look.family != neo && look.family != light)
            continue;
        const Cab cab = throughFlatMicrophone (render_fixtures::builtInCab (look.name, capShotHornOff()));
        const double top = topEndHz (PowerSpectrum (render (cab, transform, 0), 65536, cab.sampleRate));
        if (look.family == classic || look.family == plain)
            plainConeTops[look.driverRadius].push_back (top);
        else
            lighterConeTops.push_back ({ look.name, look.driverRadius, top });
    }

    int checked = 0;
    for (const auto& top : lighterConeTops)
    {
        const auto reference = plainConeTops.find (top.radius);
        if (reference == plainConeTops.end())
            continue; // no classic or plain box on this driver
        SCOPED_TRACE (top.box);
        ++checked;
        EXPECT_GE (top.hz, median (reference->second));
    }
    EXPECT_EQ (checked, 7); // the 10- and 15-inch neo and light boxes
}
