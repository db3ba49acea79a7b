#include "audio/InputRouter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vantor::app
{
namespace
{
float stepTowards (float value, float target, float step)
{
    if (value < target)
        return target - value > step ? value + step : target;
    if (value > target)
        return value - target > step ? value - step : target;
    return value;
}

// Eight running maxima instead of one: a single chain waits on each comparison, and
// this scan runs over every active input in every block.
float largestMagnitude (const float* x, int n)
{
    float lanes[8] {};
    int k = 0;
    for (; k + 8 <= n; k += 8)
        for (int j = 0; j < 8; ++j)
        {
            const float a = std::abs (x[k + j]);
            lanes[j] = lanes[j] < a ? a : lanes[j];
        }
    float peak = 0.0f;
    for (; k < n; ++k)
        peak = std::max (peak, std::abs (x[k]));
    for (float lane : lanes)
        peak = std::max (peak, lane);
    return peak;
}
}

InputRouter::InputRouter()
{
    channelIndex.fill (-1);
    for (auto& p : peaks)
        p.store (0.0f, std::memory_order_relaxed);
}

std::uint32_t InputRouter::makeSelection (std::uint32_t mode, std::uint32_t first, std::uint32_t second)
{
    return ((mode & 0xffu) << 16) | ((first & 0xffu) << 8) | (second & 0xffu);
}

void InputRouter::prepare (std::uint64_t activeMask, double sampleRate)
{
    int packed = 0;
    for (int i = 0; i < maxChannels; ++i)
    {
        const bool active = ((activeMask >> i) & 1u) != 0;
        channelIndex[(size_t) i] = active ? packed : -1;
        if (active)
            activeChannels[(size_t) packed++] = i;
    }
    activeCount = packed;

    for (auto& p : peaks)
        p.store (0.0f, std::memory_order_relaxed);

    // A rate of NaN or below 1 Hz still gives a finite, positive ramp.
    const double rate = std::isfinite (sampleRate) ? std::max (sampleRate, 1.0) : 1.0;
    rampStep = (float) (1.0 / (rate * 0.02));
    // ceil(1 / step) computed in double: the float step's reciprocal may land a hair
    // above the whole number of samples and add a spurious one.
    rampLength = (int) std::min (std::ceil (rate * 0.02 - 1e-9), 1.0e9);

    const auto word = selection.load (std::memory_order_acquire);
    const auto mode = (word >> 16) & 0xffu;
    setTargets (mode == 1 || mode == 2 ? mode : 0, (int) ((word >> 8) & 0xffu), (int) (word & 0xffu));

    std::memcpy (rowGain, rowTarget, sizeof (rowGain));
    rampRemaining = 0;
}

void InputRouter::setTargets (std::uint32_t mode, int first, int second)
{
    appliedMode = (std::uint8_t) mode;
    appliedFirst = first;
    appliedSecond = second;

    std::memset (rowTarget, 0, sizeof (rowTarget));
    auto add = [this] (int row, int channel, float gain)
    {
        if (channel >= 0 && channel < maxChannels)
            rowTarget[row][channel] += gain;
    };

    switch (mode)
    {
        case bothMixed:
            for (int row = 0; row < rows; ++row)
            {
                add (row, first, 0.5f);
                add (row, second, 0.5f);
            }
            break;
        case pairSplit:
            add (0, first, 1.0f);
            add (1, second, 1.0f);
            break;
        default:
            for (int row = 0; row < rows; ++row)
                add (row, first, 1.0f);
            break;
    }

    rampRemaining = rampLength + 2;
}

const float* InputRouter::inputFor (int channel, const float* const* inputs, int numInputs) const
{
    const int packed = channelIndex[(size_t) channel];
    if (inputs == nullptr || packed < 0 || packed >= numInputs)
        return nullptr;
    return inputs[packed];
}

void InputRouter::mixRow (int row, const float* const* inputs, int numInputs, float* out, int n)
{
    auto* gains = rowGain[row];
    const auto* targets = rowTarget[row];

    if (out == nullptr)
    {
        if (rampRemaining == 0) // gains sit on their targets: nothing moves
            return;
        const float jump = (float) n * rampStep;
        for (int c = 0; c < maxChannels; ++c)
            if (gains[c] > 0.0f || targets[c] > 0.0f)
                gains[c] = stepTowards (gains[c], targets[c], jump);
        return;
    }

    std::fill (out, out + n, 0.0f);
    for (int c = 0; c < maxChannels; ++c)
    {
        if (! (gains[c] > 0.0f || targets[c] > 0.0f))
            continue;

        float g = gains[c];
        const float t = targets[c];
        if (const float* in = inputFor (c, inputs, numInputs))
        {
            if (g == t)
            {
                for (int k = 0; k < n; ++k)
                    out[k] += in[k] * g;
            }
            else
            {
                for (int k = 0; k < n; ++k)
                {
                    g = stepTowards (g, t, rampStep);
                    out[k] += in[k] * g;
                }
            }
        }
        else
        {
            for (int k = 0; k < n && g != t; ++k)
                g = stepTowards (g, t, rampStep);
        }
        gains[c] = g;
    }
}

void InputRouter::process (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs, int n)
{
    if (n < 1)
        return;

    if (inputs != nullptr)
    {
        for (int a = 0; a < activeCount; ++a)
        {
            const int i = activeChannels[(size_t) a];
            const int packed = channelIndex[(size_t) i];
            const float* in = packed < numInputs ? inputs[packed] : nullptr;
            if (in == nullptr)
                continue;

            const float peak = largestMagnitude (in, n);

            // Raised, never lowered: the reader's exchange against 0 is the only reset.
            auto& meter = peaks[(size_t) i];
            float shown = meter.load (std::memory_order_relaxed);
            while (peak > shown && ! meter.compare_exchange_weak (shown, peak, std::memory_order_relaxed))
            {
            }
        }
    }

    const auto word = selection.load (std::memory_order_acquire);
    const auto rawMode = (word >> 16) & 0xffu;
    const auto mode = rawMode == 1 || rawMode == 2 ? rawMode : 0u;
    const int first = (int) ((word >> 8) & 0xffu);
    const int second = (int) (word & 0xffu);
    if (mode != appliedMode || first != appliedFirst || (mode != 0 && second != appliedSecond))
        setTargets (mode, first, second);

    if (outputs == nullptr)
        numOutputs = 0;

    float* out0 = numOutputs >= 1 ? outputs[0] : nullptr;
    float* out1 = numOutputs >= 2 ? outputs[1] : nullptr;
    float* out2 = nullptr;
    int out2Index = -1;
    for (int i = 2; i < numOutputs && out2 == nullptr; ++i)
        if (outputs[i] != nullptr)
        {
            out2 = outputs[i];
            out2Index = i;
        }

    mixRow (0, inputs, numInputs, out0, n);
    mixRow (1, inputs, numInputs, out1, n);
    mixRow (2, inputs, numInputs, out2, n);

    if (out2 != nullptr)
        for (int i = out2Index + 1; i < numOutputs; ++i)
            if (outputs[i] != nullptr)
                std::memcpy (outputs[i], out2, sizeof (float) * (size_t) n);

    rampRemaining -= n;
    if (rampRemaining < 1)
    {
        rampRemaining = 0;
        std::memcpy (rowGain, rowTarget, sizeof (rowGain));
    }
}

float InputRouter::takePeak (int channel)
{
    if (channel < 0 || channel >= maxChannels)
        return 0.0f;
    return peaks[(size_t) channel].exchange (0.0f, std::memory_order_relaxed);
}
}
