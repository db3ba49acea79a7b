// The convolver's IR preparation: resampling to the device rate, loudness matching
// and handing the result to the exchange. Message thread.
#include "audio/Convolver.h"
#include "audio/FftInPlace.h"
#include "audio/Resampler.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace vantor::app
{
namespace
{
bool allFinite (const float* x, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        if (! std::isfinite (x[i]))
            return false;
    return true;
}
}

float Convolver::loudnessGain (const std::vector<std::vector<float>>& irChannels, int length) const
{
    const double r = sampleRate;
    if (length <= 0 || irChannels.empty() || ! std::isfinite (r) || r <= 0.0)
        return 1.0f;

    // At most the first second counts: the level of a cabinet is heard in its body,
    // not in a long tail.
    const long long m = std::min<long long> (length, std::llround (r));
    const long long wanted = std::min<long long> (2 * m, 2097152);
    long long size = 256;
    while (size < wanted)
        size *= 2;
    const int n = (int) size;
    const long long used = std::min<long long> (n, m);

    std::vector<double> power ((std::size_t) n / 2 + 1, 0.0);
    std::vector<float> buffer (2 * (std::size_t) n);
    for (const auto& channel : irChannels)
    {
        std::fill (buffer.begin(), buffer.end(), 0.0f);
        const long long available = std::min<long long> (used, (long long) channel.size());
        for (long long i = 0; i < available; ++i)
            buffer[2 * (std::size_t) i] = channel[(std::size_t) i];
        fftInPlace (buffer.data(), n, false);
        for (int k = 0; k <= n / 2; ++k)
        {
            const double re = buffer[2 * (std::size_t) k], im = buffer[2 * (std::size_t) k + 1];
            power[(std::size_t) k] += re * re + im * im;
        }
    }

    // A first-order roll-off at 2 kHz weights the bins; 0 Hz is left out.
    const double channels = (double) std::max<std::size_t> (1, irChannels.size());
    double weighted = 0.0, weightSum = 0.0;
    for (int k = 1; k <= n / 2; ++k)
    {
        const double f = (double) k * r / (double) n / 2000.0;
        const double w = 1.0 / (1.0 + f * f);
        weighted += w * power[(std::size_t) k] / channels;
        weightSum += w;
    }
    const double p = weightSum > 0.0 ? weighted / weightSum : 0.0;

    // A transform that overflowed (samples near the float limit) is as loud as it gets.
    if (! std::isfinite (p))
        return minimumGain;
    if (p < 1e-6)
        return 1.0f;  // a silent IR is not amplified
    const double level = -10.0 * std::log10 (p);
    if (level < -30.0)
        return minimumGain;
    const auto gain = (float) std::pow (10.0, std::min (level, 30.0) / 20.0);
    return std::clamp (gain, minimumGain, maximumGain);
}

bool Convolver::loadImpulse (const float* const* irChannels, int channelCount, int length, double irRate, float level)
{
    // A refused IR also withdraws the one still pending: the caller asked for a newer
    // IR, and the older one must not be exchanged in later as if it were that one.
    auto refuse = [this]
    {
        pending = false;
        pendingIr.clear();
        pendingChannels = 0;
        pendingSamples = 0;
        return false;
    };
    if (irChannels == nullptr || channelCount < 1 || length <= 0 || ! std::isfinite (level))
        return refuse();

    const int used = channelCount < 2 ? 1 : 2;
    // An IR below 8 kHz is never resampled (it plays as if at the device rate); rates
    // within a millionth of each other count as equal.
    const bool resample = std::isfinite (irRate) && irRate >= 8000.0
                          && std::abs (irRate - sampleRate) > std::max (sampleRate, irRate) * 1e-6;

    std::vector<std::vector<float>> prepared;
    try
    {
        for (int c = 0; c < used; ++c)
        {
            const float* channel = irChannels[c];
            if (channel == nullptr || ! allFinite (channel, length))
                return refuse();
            if (resample)
            {
                auto converted = resampleKaiser (channel, length, irRate, sampleRate, { 32, 8.0, 0.95 });
                if (converted.empty())
                    return refuse();
                prepared.push_back (std::move (converted));
            }
            else
            {
                prepared.emplace_back (channel, channel + length);
            }
        }

        const int n = (int) prepared.front().size();
        // The level rides in the slot's taps, so during an exchange each IR is heard
        // at its own level.
        const float gain = (loudnessOn ? loudnessGain (prepared, n) : 1.0f) * level;
        for (auto& channel : prepared)
        {
            for (auto& x : channel)
                x *= gain;
            // Loudness is measured over the first second only; a louder tail raised by
            // the gain could overflow.
            if (! allFinite (channel.data(), (int) channel.size()))
                return refuse();
        }

        pendingIr = std::move (prepared);
        pendingChannels = used;
        pendingSamples = n;
        pending = true;
    }
    catch (const std::bad_alloc&)
    {
        return refuse();
    }

    commitPending();
    return true;
}
}
