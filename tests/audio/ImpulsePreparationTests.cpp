#include "audio/Convolver.h"
#include "audio/Resampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

using vantor::app::Convolver;
using vantor::app::resampleKaiser;
using vantor::app::ResampleStats;

namespace
{
std::vector<float> impulse (int n, float value)
{
    std::vector<float> x ((std::size_t) n, 0.0f);
    x[0] = value;
    return x;
}

// An unprepared convolver keeps what loadImpulse made pending, which lets a test
// look at the prepared IR.
struct Loader
{
    Convolver conv;
    explicit Loader (double rate = 48000.0, bool loudness = false)
    {
        conv.sampleRate = rate;
        conv.loudnessOn = loudness;
    }
    bool load (const std::vector<float>& ir, double irRate)
    {
        const float* p = ir.data();
        return conv.loadImpulse (&p, 1, (int) ir.size(), irRate);
    }
};
}

TEST (ImpulsePreparation, ResamplesOnlyWhenTheRatesReallyDiffer)
{
    struct Case { double irRate; bool resampled; };
    const std::vector<float> ir (16384, 0.25f);
    for (const auto c : { Case { 48000.0, false }, Case { 48000.01, false }, Case { 48100.0, true },
                          Case { 7999.0, false }, Case { std::numeric_limits<double>::quiet_NaN(), false } })
    {
        Loader l;
        ASSERT_TRUE (l.load (ir, c.irRate)) << c.irRate;
        ASSERT_TRUE (l.conv.hasPending());
        const int expected = c.resampled ? (int) std::llround (16384 * 48000.0 / c.irRate) : 16384;
        EXPECT_EQ (l.conv.pendingLength(), expected) << c.irRate;
        if (! c.resampled)
        {
            EXPECT_EQ (l.conv.pendingImpulse()[0], ir) << c.irRate;
        }
    }
}

TEST (ImpulsePreparation, ResampledLengthsAndKernelReuse)
{
    const std::vector<float> ir (16384, 1.0f);
    struct Case { double to; std::size_t length; int kernels; };
    for (const auto c : { Case { 44100.0, 15053, 750 }, Case { 96000.0, 32768, 2 } })
    {
        ResampleStats stats;
        const auto out = resampleKaiser (ir.data(), 16384, 48000.0, c.to, {}, &stats);
        EXPECT_EQ (out.size(), c.length) << c.to;
        EXPECT_EQ (stats.kernelsStored, c.kernels) << c.to;
        EXPECT_TRUE (stats.cacheEnabled);

        // A block of ones stays ones away from the ends, which fall off as for a
        // zero-padded signal (half the kernel hangs over the edge at the very end).
        const double ratio = c.to / 48000.0;
        for (std::size_t m = 0; m < out.size(); ++m)
        {
            const double pos = ((double) m + 0.5) / ratio - 0.5;
            if (pos > 40 && pos < 16384 - 40)
            {
                ASSERT_NEAR (out[m], 1.0f, 1e-4f) << m;
            }
        }
        EXPECT_LT (out.back(), 0.98f);
        EXPECT_GT (out.back(), 0.4f);
        EXPECT_LT (out.front(), 0.98f);
        EXPECT_GT (out.front(), 0.4f);
    }

    // A ratio whose phases never repeat: the cache gives up, the result is the same.
    ResampleStats stats;
    const auto odd = resampleKaiser (ir.data(), 16384, 48000.0, 48000.0 * std::numbers::pi / 3.0, {}, &stats);
    EXPECT_FALSE (stats.cacheEnabled);
    EXPECT_NEAR (odd[odd.size() / 2], 1.0f, 1e-4f);
}

TEST (ImpulsePreparation, ResamplerPassesABandLimitedSineAndStopsAliases)
{
    // Independent check of the filter: sines below the lower Nyquist frequency pass
    // with their amplitude, sines above it (that would alias) are removed.
    auto amplitudeAfter = [] (double frequency, double from, double to)
    {
        std::vector<float> x (8000);
        for (std::size_t i = 0; i < x.size(); ++i)
            x[i] = (float) std::sin (2.0 * std::numbers::pi * frequency * (double) i / from);
        const auto y = resampleKaiser (x.data(), (int) x.size(), from, to);
        double peak = 0.0;
        for (std::size_t i = y.size() / 4; i < 3 * y.size() / 4; ++i)
            peak = std::max (peak, (double) std::abs (y[i]));
        return peak;
    };
    EXPECT_NEAR (amplitudeAfter (1000.0, 48000.0, 44100.0), 1.0, 1e-3);
    EXPECT_NEAR (amplitudeAfter (15000.0, 44100.0, 96000.0), 1.0, 2e-3);
    EXPECT_LT (amplitudeAfter (23000.0, 48000.0, 44100.0), 1e-2);
}

TEST (ImpulsePreparation, ResamplerRefusesBadArguments)
{
    const std::vector<float> x (100, 1.0f);
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case { const float* input; int n; double from, to; vantor::app::ResampleParameters p; };
    for (const auto& c : { Case { x.data(), 100, nan, 48000.0, {} }, Case { x.data(), 100, 48000.0, nan, {} },
                           Case { x.data(), 100, inf, 48000.0, {} }, Case { x.data(), 100, 48000.0, inf, {} },
                           Case { x.data(), 100, 0.0, 48000.0, {} }, Case { x.data(), 100, 48000.0, -1.0, {} },
                           Case { nullptr, 100, 44100.0, 48000.0, {} }, Case { x.data(), 0, 44100.0, 48000.0, {} },
                           Case { x.data(), 100, 1.0, 1e300, {} }, Case { x.data(), 100, 44100.0, 48000.0, { 4097, 8.0, 0.95 } },
                           Case { x.data(), 100, 44100.0, 48000.0, { 32, 53.5, 0.95 } } })
        EXPECT_TRUE (resampleKaiser (c.input, c.n, c.from, c.to, c.p).empty()) << c.from << " " << c.to << " " << c.n;

    // Out-of-range settings fall back to their defaults rather than failing.
    EXPECT_EQ (resampleKaiser (x.data(), 100, 44100.0, 48000.0, { 0, -1.0, 2.0 }).size(), 109u);
}

TEST (ImpulsePreparation, LoudnessGainOfKnownCases)
{
    Convolver conv;
    struct Case { std::vector<float> ir; float gain; };
    for (const auto& c : { Case { impulse (16384, 1.0f), 1.0f }, Case { impulse (16384, 0.5f), 2.0f },
                           Case { impulse (100, 0.0f), 1.0f }, Case { impulse (300, 100.0f), 0.031622775f },
                           Case { impulse (300, 0.002f), 31.622776f }, Case { { 3e38f, 3e38f, 3e38f, 3e38f }, 0.031622775f } })
    {
        const float g = conv.loudnessGain ({ c.ir }, (int) c.ir.size());
        EXPECT_TRUE (std::isfinite (g));
        EXPECT_NEAR (g, c.gain, c.gain * 1e-6f) << c.ir[0];
    }
}

TEST (ImpulsePreparation, LoudnessWeightsTheSpectrumWithA2kHzRollOff)
{
    // IR {1, a}: |X(f)|² = 1 + a² + 2a cos(2πf/r), weighted by 1 / (1 + (f/2000)²) and
    // averaged over the bins of the transform the measure uses (256 points here).
    Convolver conv;
    conv.sampleRate = 44100.0;
    const double a = 0.8;
    const int n = 256;
    double num = 0.0, den = 0.0;
    for (int k = 1; k <= n / 2; ++k)
    {
        const double f = k * 44100.0 / n;
        const double w = 1.0 / (1.0 + (f / 2000.0) * (f / 2000.0));
        num += w * (1.0 + a * a + 2.0 * a * std::cos (2.0 * std::numbers::pi * k / n));
        den += w;
    }
    const double expected = std::pow (10.0, -10.0 * std::log10 (num / den) / 20.0);
    EXPECT_NEAR (conv.loudnessGain ({ { 1.0f, (float) a } }, 2), expected, 1e-5);

    // Two channels: the power is their mean.
    EXPECT_NEAR (conv.loudnessGain ({ impulse (64, 1.0f), impulse (64, 0.0f) }, 64), std::sqrt (2.0), 1e-5);
}

TEST (ImpulsePreparation, LoadImpulseScalesByTheLoudnessGain)
{
    Loader l (48000.0, true);
    ASSERT_TRUE (l.load (impulse (1000, 0.5f), 48000.0));
    EXPECT_NEAR (l.conv.pendingImpulse()[0][0], 1.0f, 1e-6f);

    // The IR's own level rides on top of the matching gain.
    const auto half = impulse (1000, 0.5f);
    const float* hp = half.data();
    ASSERT_TRUE (l.conv.loadImpulse (&hp, 1, 1000, 48000.0, 0.25f));
    EXPECT_NEAR (l.conv.pendingImpulse()[0][0], 0.25f, 1e-6f);

    // A silent IR stays silent with gain 1.
    ASSERT_TRUE (l.load (std::vector<float> (500, 0.0f), 48000.0));
    EXPECT_EQ (l.conv.pendingImpulse()[0], std::vector<float> (500, 0.0f));

    // A third channel is ignored; two are kept.
    const auto left = impulse (10, 1.0f), right = impulse (10, 1.0f);
    const float* chans[3] = { left.data(), right.data(), nullptr };
    ASSERT_TRUE (l.conv.loadImpulse (chans, 3, 10, 48000.0));
    EXPECT_EQ (l.conv.pendingChannelCount(), 2);
}

TEST (ImpulsePreparation, RefusedIrReportsFailureAndDropsThePendingOne)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    std::vector<float> quietButHugeTail ((std::size_t) 60000, 0.0f);
    quietButHugeTail[0] = 0.002f;          // first second: gain +30 dB
    quietButHugeTail[59999] = 3e38f;       // beyond it: overflows once scaled
    struct Case { const char* what; std::vector<float> ir; double rate; int channels; bool nullChannel; };
    const std::vector<Case> cases {
        { "NaN sample", { 1.0f, nan, 0.5f }, 48000.0, 1, false },
        { "infinite sample", { 1.0f, 0.5f, -inf }, 48000.0, 1, false },
        { "resampled length too long", std::vector<float> (3000000, 0.1f), 8000.0, 1, false },
        { "null channel", { 1.0f }, 48000.0, 2, true },
        { "no channels", { 1.0f }, 48000.0, 0, false },
        { "overflow after the gain", quietButHugeTail, 48000.0, 1, false },
    };
    for (const auto& c : cases)
    {
        Loader l (48000.0, true);
        ASSERT_TRUE (l.load ({ 0.5f, 0.25f }, 48000.0));
        ASSERT_TRUE (l.conv.hasPending());

        const float* chans[2] = { c.ir.data(), c.nullChannel ? nullptr : c.ir.data() };
        EXPECT_FALSE (l.conv.loadImpulse (chans, c.channels, (int) c.ir.size(), c.rate)) << c.what;
        EXPECT_FALSE (l.conv.hasPending()) << c.what;
    }

    Loader l;
    EXPECT_FALSE (l.conv.loadImpulse (nullptr, 1, 10, 48000.0));
    const float unit = 1.0f;
    const float* up = &unit;
    EXPECT_FALSE (l.conv.loadImpulse (&up, 1, 1, 48000.0, inf));
    EXPECT_FALSE (l.conv.loadImpulse (&up, 1, 1, 48000.0, nan));
    const float one = 1.0f;
    const float* p = &one;
    EXPECT_FALSE (l.conv.loadImpulse (&p, 1, 0, 48000.0));

    // After a refusal nothing old is exchanged in: a prepared convolver stays silent.
    Convolver conv;
    conv.loudnessOn = false;
    ASSERT_TRUE (conv.prepare (128, 4096, 1, 1));
    float big[2] = { 1.0f, nan };
    const float* bp = big;
    EXPECT_FALSE (conv.loadImpulse (&bp, 1, 2, 48000.0));
    EXPECT_TRUE (conv.commitPending());
    EXPECT_EQ (conv.swapState(), Convolver::running);
}
