#include "panel/SpectrumAnalyser.h"

#include "audio/AnalysisTap.h"
#include "audio/FftInPlace.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace vantor
{
namespace
{
constexpr int snapshotLength = app::AnalysisTap::size;
constexpr std::array<int, 3> orders { 14, 12, 10 }; // largest first
static_assert (orders[0] == app::AnalysisTap::sizeOrder && (1 << orders[0]) == snapshotLength);

constexpr float smoothing = 0.25f;               // weight of a new snapshot
constexpr double bandOctaves = 1.0 / 24.0;       // band read around each display point
constexpr double crossfadeOctaves = 1.0 / 3.0;   // above each size switch, less than
                                                 // the two octaves between switches
constexpr double minBins = 2.0;                  // a band must span this many bins of a size
constexpr int holdTicks = 15;                    // 0.5 s at 30 Hz before the fall begins
constexpr double tiltDbPerOctave = 4.5;
constexpr double maxPower = 1.0e12;
constexpr float tinyPower = 1.0e-30f;
constexpr double floorPower = 1.0e-20;
constexpr float floorDb = -200.0f;

// Band edges f / e and f · e.
const double bandEdge = std::exp2 (bandOctaves / 2.0);

// The power summed up to a bin position (a bin index + 0.5, so that bin k spans
// k .. k + 1 of the prefix sums), interpolated linearly inside a bin. The position
// lies within 0.5 .. bins - 0.5.
double prefixAt (const double* q, double x)
{
    const auto i = (int) x;
    return q[i] + (q[i + 1] - q[i]) * (x - i);
}
}

struct SpectrumAnalyser::State
{
    // One FFT size; its bins, window and prefix sums are slices of the shared tables.
    struct Size
    {
        int n = 0;
        int bins = 0;           // n / 2 + 1: DC to half the rate
        int binOffset = 0;      // into `power`
        int windowOffset = 0;   // into `windows`
        int prefixOffset = 0;   // into `prefix`, bins + 1 values per size
        double powerScale = 0.0;
    };

    State()
    {
        int bins = 0, samples = 0, prefixes = 0;
        for (std::size_t i = 0; i < orders.size(); ++i)
        {
            const int n = 1 << orders[i];
            sizes[i] = { n, n / 2 + 1, bins, samples, prefixes };
            bins += n / 2 + 1;
            samples += n;
            prefixes += n / 2 + 2;
        }
        windows.resize ((std::size_t) samples);
        power.assign ((std::size_t) bins, 0.0f);
        prefix.assign ((std::size_t) prefixes, 0.0);
        work.resize ((std::size_t) snapshotLength);
        twiddles.resize ((std::size_t) snapshotLength);
        for (int k = 0; k < snapshotLength / 2; ++k)
        {
            const double angle = 2.0 * std::numbers::pi * k / snapshotLength;
            twiddles[2 * (std::size_t) k] = std::cos (angle);
            twiddles[2 * (std::size_t) k + 1] = -std::sin (angle);
        }
        accumulator.resize ((std::size_t) snapshotLength / 2 + 1);

        for (auto& s : sizes)
        {
            float* w = windows.data() + s.windowOffset;
            double sumOfSquares = 0.0;
            for (int k = 0; k < s.n; ++k)
            {
                w[k] = (float) (0.5 - 0.5 * std::cos (2.0 * std::numbers::pi * k / (s.n - 1)));
                sumOfSquares += (double) w[k] * w[k];
            }
            // By Parseval, the bins of one side of a windowed sine of amplitude A hold
            // (A/2)² N Σw² in all; this scale makes that A².
            s.powerScale = 4.0 / (s.n * sumOfSquares);
        }
    }

    float* powerOf (const Size& s) { return power.data() + s.binOffset; }

    // Adds |X_k|², k = 0 .. n/2, of the real frame of s.n samples in `work`. The
    // frame is transformed as n/2 complex values (even samples as real parts, odd
    // ones as imaginary parts), half the work of an n-point transform, and the two
    // interleaved halves are separated afterwards: with Z = FFT(z), E_k = (Z_k +
    // conj Z_(n/2 − k)) / 2 and O_k = (Z_k − conj Z_(n/2 − k)) / 2j, X_k = E_k +
    // e^(−j2πk/n) O_k.
    void addPowerSpectrum (const Size& s, double* sum)
    {
        const int half = s.n / 2;
        float* z = work.data();
        app::fftInPlace (z, half, false);

        const double re0 = z[0], im0 = z[1];
        sum[0] += (re0 + im0) * (re0 + im0);
        sum[half] += (re0 - im0) * (re0 - im0);
        const int stride = snapshotLength / s.n;
        for (int k = 1; k < half; ++k)
        {
            const double ar = z[2 * k], ai = z[2 * k + 1];                        // Z_k
            const double br = z[2 * (half - k)], bi = -z[2 * (half - k) + 1];     // conj Z_(n/2 − k)
            const double evenRe = 0.5 * (ar + br), evenIm = 0.5 * (ai + bi);
            const double oddRe = 0.5 * (ai - bi), oddIm = -0.5 * (ar - br);
            const double* w = twiddles.data() + 2 * (std::size_t) (k * stride);
            const double re = evenRe + w[0] * oddRe - w[1] * oddIm;
            const double im = evenIm + w[0] * oddIm + w[1] * oddRe;
            sum[k] += re * re + im * im;
        }
    }

    void rebuildPrefix (const Size& s)
    {
        const float* p = powerOf (s);
        double* q = prefix.data() + s.prefixOffset;
        q[0] = 0.0;
        for (int k = 0; k < s.bins; ++k)
            q[k + 1] = q[k] + p[k];
    }

    // The band value of one size at f: the power summed over the 1/24-octave band,
    // or, for a band narrower than a bin, the bin power interpolated at f. The
    // one-sided scale doubles every bin, which is wrong for the real-only bins at DC
    // and half the rate; those are halved back.
    double bandPower (const Size& s, double f, double rate) const
    {
        const double binHz = rate / s.n;
        const double top = s.bins - 0.5;
        const double lo = std::clamp (f / (bandEdge * binHz) + 0.5, 0.5, top);
        const double hi = std::clamp (f * bandEdge / binHz + 0.5, 0.5, top);
        const double width = hi - lo;
        if (! (width > 0.0))
            return 0.0;
        const double* q = prefix.data() + s.prefixOffset;
        const double sum = prefixAt (q, hi) - prefixAt (q, lo);
        if (width >= 1.0)
            return std::max (sum, 0.0);
        const double nearest = std::floor (f / binHz + 0.5);
        const double edgeBin = nearest <= 0.0 || nearest >= s.bins - 1 ? 0.5 : 1.0;
        return std::max (sum / width * edgeBin, 0.0);
    }

    std::array<Size, orders.size()> sizes;
    std::vector<float> work;          // one windowed frame, then its transform
    std::vector<double> twiddles;     // e^(−j2πk/16384), k < 8192, as (re, im)
    std::vector<double> accumulator;  // |X|² summed over the frames of one size
    std::vector<float> windows;       // Hann, per size
    std::vector<float> power;         // smoothed power per bin, per size
    std::vector<double> prefix;       // running sums of `power`, per size
    bool hasData = false;             // a snapshot was analysed since construction or reset
    int idleTicks = 0;
};

SpectrumAnalyser::SpectrumAnalyser (std::vector<float> frequencies)
    : frequencies (std::move (frequencies)),
      state (std::make_unique<State>()),
      buffer ((std::size_t) snapshotLength, 0.0f)
{
}

SpectrumAnalyser::~SpectrumAnalyser() = default;

bool SpectrumAnalyser::tick (app::AnalysisTap& tap, std::vector<float>& out)
{
    // The tap's own read is the hand-off: it takes the ready flag with acquire,
    // copies no more than `buffer` holds whatever count the snapshot claims, and
    // clears the flag with release so that the audio thread may publish again.
    int order = -1, newSamples = 0;
    const bool taken = tap.read (buffer.data(), &order, &newSamples) && order == orders[0];

    if (taken)
    {
        if (silent && std::all_of (buffer.begin(), buffer.end(), [] (float x) { return x == 0.0f; }))
            return false;
        analyse (std::clamp (newSamples, 0, snapshotLength));
    }
    else
    {
        if (silent)
            return false;
        hold();
    }
    writeLevels (tap.sampleRate.load(), out);
    return true;
}

void SpectrumAnalyser::reset()
{
    auto& st = *state;
    st.hasData = false;
    std::fill (st.power.begin(), st.power.end(), 0.0f);
    std::fill (st.prefix.begin(), st.prefix.end(), 0.0);
    st.idleTicks = 0;
    silent = false;
}

// Every size averages |X|² over as many half-overlapping frames, newest first, as it
// takes to cover the samples that are new since the previous snapshot (at least one,
// no more than fit), then smooths the result into its power.
void SpectrumAnalyser::analyse (int newSamples)
{
    auto& st = *state;
    st.idleTicks = 0;
    for (const auto& s : st.sizes)
    {
        const int hop = s.n / 2;
        const int frames = std::min ((snapshotLength - s.n) / hop,
                                     (std::max (0, newSamples - s.n) + hop - 1) / hop) + 1;
        const float* w = st.windows.data() + s.windowOffset;
        float* x = st.work.data();
        double* sum = st.accumulator.data();
        std::fill (sum, sum + s.bins, 0.0);

        for (int f = 0; f < frames; ++f)
        {
            const float* in = buffer.data() + (snapshotLength - s.n - f * hop);
            for (int k = 0; k < s.n; ++k)
                x[k] = std::isfinite (in[k]) ? w[k] * in[k] : 0.0f;
            st.addPowerSpectrum (s, sum);
        }

        const double scale = s.powerScale / frames;
        float* p = st.powerOf (s);
        for (int k = 0; k < s.bins; ++k)
        {
            // An overflowing frame gives NaN; it counts as silence so that one bad
            // snapshot cannot stick in the smoothing for good.
            const double raw = sum[k] * scale;
            const float fresh = raw > 0.0 ? (float) std::min (raw, maxPower) : 0.0f;
            const float v = st.hasData ? p[k] + (fresh - p[k]) * smoothing : fresh;
            p[k] = std::abs (v) < tinyPower ? 0.0f : v;
        }
        st.rebuildPrefix (s);
    }
    st.hasData = true;
}

// A tick without new data: the spectrum stands for `holdTicks` ticks, then loses half
// its power (3 dB) on every tick.
void SpectrumAnalyser::hold()
{
    auto& st = *state;
    if (st.idleTicks < holdTicks)
    {
        ++st.idleTicks;
        return;
    }
    st.idleTicks = holdTicks + 1;
    for (auto& s : st.sizes)
    {
        float* p = st.powerOf (s);
        for (int k = 0; k < s.bins; ++k)
        {
            const float v = p[k] * 0.5f;
            p[k] = std::abs (v) < tinyPower ? 0.0f : v;
        }
        st.rebuildPrefix (s);
    }
}

void SpectrumAnalyser::writeLevels (double rate, std::vector<float>& out)
{
    const auto& st = *state;
    const auto& sizes = st.sizes;
    const bool usableRate = std::isfinite (rate) && rate > 0.0;

    // The lowest frequency at which a band spans `minBins` bins of each size.
    std::array<double, orders.size()> fMin {};
    for (std::size_t i = 0; i < sizes.size(); ++i)
        fMin[i] = minBins * (rate / sizes[i].n) / (bandEdge - 1.0 / bandEdge);

    auto valueAt = [&] (double f)
    {
        // The largest size, then smaller ones while their bands span enough bins at f;
        // just above each switch, a fade from the larger size.
        std::size_t c = 0;
        while (c + 1 < sizes.size() && f >= fMin[c + 1])
            ++c;
        double v = st.bandPower (sizes[c], f, rate);
        if (c > 0)
        {
            const double t = std::log2 (f / fMin[c]) / crossfadeOctaves;
            if (t < 1.0)
                v = v * t + st.bandPower (sizes[c - 1], f, rate) * (1.0 - t);
        }
        return v * std::pow (10.0, tiltDbPerOctave * std::log2 (f / 1000.0) / 10.0);
    };

    out.resize (frequencies.size());
    silent = true;
    for (std::size_t j = 0; j < frequencies.size(); ++j)
    {
        const double f = frequencies[j];
        const bool shown = usableRate && std::isfinite (f) && f > 0.0 && f <= rate / 2.0;
        const double v = shown ? valueAt (f) : 0.0;
        out[j] = v > floorPower ? (float) (10.0 * std::log10 (v)) : floorDb;
        silent = silent && out[j] <= floorDb;
    }
}

std::vector<float> spectrumDisplayGrid()
{
    std::vector<float> grid (360);
    for (std::size_t j = 0; j < grid.size(); ++j)
        grid[j] = 30.0f * std::pow (400.0f, float (j) / 359.0f);
    return grid;
}
}
