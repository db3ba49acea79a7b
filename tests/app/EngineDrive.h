#pragma once

// Running a main component's engine through its fake device, as the sound card would,
// and telling which impulse response the output was heard through.

#include "MainComponentFixture.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <vector>

namespace main_testing
{
constexpr int deviceBlock = 256;

// Runs `blocks` device callbacks on silent or given input; returns the first output
// channel. `input` (optional) feeds every input channel.
inline std::vector<float> runDevice (testing_support::FakeDevice& device, int blocks, float inputSample = 0.0f)
{
    std::vector<float> out;
    std::vector<float> in ((size_t) deviceBlock, inputSample), left ((size_t) deviceBlock), right ((size_t) deviceBlock);
    std::vector<const float*> ins ((size_t) std::max (1, device.inputs), in.data());
    float* outs[] = { left.data(), right.data() };
    for (int b = 0; b < blocks; ++b)
    {
        if (device.callback != nullptr)
            device.callback->audioDeviceIOCallbackWithContext (ins.data(), device.inputs, outs, 2, deviceBlock, {});
        out.insert (out.end(), left.begin(), left.end());
    }
    return out;
}

// Lets a new IR be taken over: the timer commits it, the device crossfades to it.
inline void settleEngine (testing_support::FakeDevice& device)
{
    for (int i = 0; i < 6; ++i)
    {
        pumpFor (40);
        runDevice (device, 20);
    }
}

// A riff as the engine's transport plays it at the device's rate: the file looped,
// resampled by the framework's resampler, its channels averaged.
inline std::vector<double> riffAtDeviceRate (const juce::File& file, double deviceRate, int samples)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    auto* reader = formats.createReaderFor (file);
    juce::AudioFormatReaderSource source (reader, true);
    source.setLooping (true);
    juce::ResamplingAudioSource resampler (&source, false, 2);
    resampler.setResamplingRatio (reader->sampleRate / deviceRate);
    resampler.prepareToPlay (deviceBlock, deviceRate);
    std::vector<double> x;
    juce::AudioBuffer<float> buffer (2, deviceBlock);
    while ((int) x.size() < samples)
    {
        juce::AudioSourceChannelInfo info (&buffer, 0, deviceBlock);
        resampler.getNextAudioBlock (info);
        for (int k = 0; k < deviceBlock; ++k)
            x.push_back (0.5 * ((double) buffer.getSample (0, k) + buffer.getSample (1, k)));
    }
    return x;
}

// How far y[from, from + n) is from some gain times x convolved with h (computed
// directly, in double): the squared residual relative to y's energy. 0 for a perfect fit.
inline double misfit (const std::vector<float>& y, const std::vector<double>& x, const std::vector<float>& h, int from, int n)
{
    double yc = 0.0, cc = 0.0, yy = 0.0;
    std::vector<double> c ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        const int t = from + i;
        double sum = 0.0;
        for (int k = 0; k < (int) h.size() && k <= t; ++k)
            sum += (double) h[(size_t) k] * x[(size_t) (t - k)];
        c[(size_t) i] = sum;
        yc += y[(size_t) t] * sum;
        cc += sum * sum;
        yy += (double) y[(size_t) t] * y[(size_t) t];
    }
    if (cc <= 0.0 || yy <= 0.0)
        return 1.0;
    const double g = yc / cc;
    double residual = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double e = y[(size_t) (from + i)] - g * c[(size_t) i];
        residual += e * e;
    }
    return residual / yy;
}
}
