#pragma once

// Linear convolution of long signals with many IRs by FFT overlap-save: each signal
// is transformed once, in blocks, and each IR once; every pair then costs one
// multiplication and one inverse transform per block.

#include "audio/AlignedBuffer.h"
#include "audio/FftBlock.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace main_testing
{
class OverlapSave
{
public:
    using Spectrum = vantor::app::AlignedBuffer;

    // For IRs of up to `longestIr` taps. The transform is at least four times that
    // long, so that most of each block is output.
    explicit OverlapSave (int longestIr) : taps (std::max (1, longestIr))
    {
        int size = vantor::app::FftBlock::minSize;
        while (size < 4 * taps)
            size *= 2;
        fft.setup (size);
        step = size - taps + 1;
        product.allocate ((std::size_t) fft.spectrumFloats());
        block.allocate ((std::size_t) size);
    }

    // The IR's spectrum, with the inverse transform's 1 / size folded in.
    Spectrum irSpectrum (const std::vector<float>& ir)
    {
        std::vector<float> padded ((std::size_t) fft.size(), 0.0f);
        const float scale = 1.0f / (float) fft.size();
        for (std::size_t i = 0; i < std::min (ir.size(), padded.size()); ++i)
            padded[i] = ir[i] * scale;
        return transform (padded.data());
    }

    // Block b holds the transform of x[b·step − taps + 1, b·step + step), the
    // samples before the first taken as zero.
    std::vector<Spectrum> signalBlocks (const std::vector<float>& x)
    {
        std::vector<Spectrum> blocks;
        std::vector<float> samples ((std::size_t) fft.size());
        for (std::size_t start = 0; start < x.size(); start += (std::size_t) step)
        {
            for (std::size_t i = 0; i < samples.size(); ++i)
            {
                const std::ptrdiff_t t = (std::ptrdiff_t) (start + i) - (taps - 1);
                samples[i] = t >= 0 && t < (std::ptrdiff_t) x.size() ? x[(std::size_t) t] : 0.0f;
            }
            blocks.push_back (transform (samples.data()));
        }
        return blocks;
    }

    // y[t] = Σ h[k]·x[t − k] for t < y.size(), from x's blocks and h's spectrum.
    void convolve (const std::vector<Spectrum>& blocks, const Spectrum& h, std::vector<float>& y)
    {
        eachOutputBlock (blocks, h, y.size(), [&y] (std::size_t start, const float* out, int count) {
            std::copy (out, out + count, y.begin() + (std::ptrdiff_t) start);
        });
    }

    // max |y[t]| for t < length, without keeping y.
    float peak (const std::vector<Spectrum>& blocks, const Spectrum& h, std::size_t length)
    {
        float peak = 0.0f;
        eachOutputBlock (blocks, h, length, [&peak] (std::size_t, const float* out, int count) {
            const auto range = juce::FloatVectorOperations::findMinAndMax (out, count);
            peak = std::max ({ peak, -range.getStart(), range.getEnd() });
        });
        return peak;
    }

private:
    Spectrum transform (const float* samples)
    {
        Spectrum spectrum ((std::size_t) fft.spectrumFloats());
        fft.forward (samples, spectrum.data());
        return spectrum;
    }

    template <typename Take>
    void eachOutputBlock (const std::vector<Spectrum>& blocks, const Spectrum& h, std::size_t length, Take take)
    {
        for (std::size_t b = 0; b < blocks.size(); ++b)
        {
            const std::size_t start = b * (std::size_t) step;
            if (start >= length)
                return;
            product.clear();
            vantor::app::complexMultiplyAccumulate (blocks[b].data(), h.data(), product.data(), fft.size() / 2 + 1);
            fft.inverseDestroying (product.data(), block.data());
            take (start, block.data() + taps - 1, (int) std::min ((std::size_t) step, length - start));
        }
    }

    int taps;
    int step = 0;
    vantor::app::FftBlock fft;
    Spectrum product, block;
};
}
