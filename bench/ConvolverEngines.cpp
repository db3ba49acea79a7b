#include "ConvolverEngines.h"

#include "audio/Convolver.h"

#include <juce_dsp/juce_dsp.h>
#include <zita-convolver.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <thread>

// Defined by the benchmark's own build of the framework's DSP module; the reference
// makes the link take that build rather than the application's.
extern "C" const int loftwrightJuceDspUsesSharedFftw;

namespace convolver_bench
{
std::vector<float> testIr (int taps)
{
    auto ir = noise (taps, 1234, 1.0f);
    for (int i = 0; i < taps; ++i)
        ir[(std::size_t) i] *= std::exp (-5.0f * (float) i / (float) taps);
    return ir;
}

namespace
{
struct Ours final : Engine
{
    vantor::app::Convolver conv;

    explicit Ours (const std::vector<float>& ir)
    {
        conv.sampleRate = rate;
        conv.loudnessOn = false;
        const float* p = ir.data();
        if (! conv.prepare (128, 48000, 2400, 1) || ! conv.loadImpulse (&p, 1, (int) ir.size(), rate))
            throw std::runtime_error ("our convolver refused the IR");
        std::vector<float> z (4096, 0.0f), y (4096);
        process (z.data(), y.data(), 4096);  // completes the first crossfade
    }

    void process (const float* in, float* out, int n) override { conv.process (&in, &out, 1, n); }
};

struct Zita final : Engine
{
    Convproc conv;

    Zita (const std::vector<float>& ir, int block, int maxPartition)
    {
        conv.set_options (Convproc::OPT_FFTW_MEASURE | Convproc::OPT_VECTOR_MODE);
        if (conv.configure (1, 1, (uint32_t) ir.size(), (uint32_t) block, (uint32_t) zitaMinPartition (block),
                            (uint32_t) maxPartition, 0.0f) != 0
            || conv.impdata_create (0, 0, 1, const_cast<float*> (ir.data()), 0, (int) ir.size()) != 0
            || conv.start_process (0, SCHED_OTHER) != 0)
            throw std::runtime_error ("zita-convolver refused the setup");
        // Its worker threads mark themselves running when they first get the core; one
        // stopped before that starts afterwards, on freed memory. Let them start.
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
    }

    ~Zita() override
    {
        conv.stop_process();
        while (! conv.check_stop())
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        conv.cleanup();
    }

    void process (const float* in, float* out, int n) override
    {
        std::copy (in, in + n, conv.inpdata (0));
        conv.process (true);
        std::copy (conv.outdata (0), conv.outdata (0) + n, out);
    }
};

struct Juce final : Engine
{
    juce::dsp::Convolution conv;
    juce::AudioBuffer<float> buffer;

    static juce::dsp::Convolution make (int head)
    {
        if (head > 0)
            return juce::dsp::Convolution { juce::dsp::Convolution::NonUniform { head } };
        return juce::dsp::Convolution { juce::dsp::Convolution::Latency { 0 } };
    }

    Juce (const std::vector<float>& ir, int block, int head) : conv (make (head)), buffer (1, block)
    {
        // Loading before preparing builds the engine in `prepare`, on this thread, so
        // nothing is left for the loader thread and no crossfade runs.
        const juce::dsp::ProcessSpec spec { rate, (juce::uint32) block, 1 };
        conv.prepare (spec);
        juce::AudioBuffer<float> irBuffer (1, (int) ir.size());
        irBuffer.copyFrom (0, 0, ir.data(), (int) ir.size());
        conv.loadImpulseResponse (std::move (irBuffer), rate, juce::dsp::Convolution::Stereo::no,
                                  juce::dsp::Convolution::Trim::no, juce::dsp::Convolution::Normalise::no);
        conv.prepare (spec);
        if (conv.getCurrentIRSize() != (int) ir.size())
            throw std::runtime_error ("the framework's convolver did not take the IR");
    }

    void process (const float* in, float* out, int n) override
    {
        buffer.copyFrom (0, 0, in, n);
        juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), 1, (size_t) n);
        conv.process (juce::dsp::ProcessContextReplacing<float> (block));
        std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + n, out);
    }
};
}

int zitaMinPartition (int block) { return std::max (block, (int) Convproc::MINPART); }

bool zitaHasZeroLatency (int block) { return block >= (int) Convproc::MINPART; }

std::unique_ptr<Engine> makeOurs (const std::vector<float>& ir) { return std::make_unique<Ours> (ir); }

std::unique_ptr<Engine> makeZita (const std::vector<float>& ir, int block, int maxPartition)
{
    return std::make_unique<Zita> (ir, block, maxPartition);
}

std::unique_ptr<Engine> makeJuce (const std::vector<float>& ir, int block, int head)
{
    return std::make_unique<Juce> (ir, block, head);
}

bool juceUsesFftw()
{
    // The framework's own test, in the order it makes it.
    juce::DynamicLibrary library;
    return loftwrightJuceDspUsesSharedFftw != 0 && library.open ("libfftw3f.so")
           && library.getFunction ("fftwf_plan_dft_r2c_1d") != nullptr;
}
}
