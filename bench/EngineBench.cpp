#include "audio/Convolver.h"
#include "audio/Engine.h"
#include "support/NoiseSignal.h"

#include <benchmark/benchmark.h>

#include <vector>

// The engine's callback against the convolver alone, at the same block size and IR:
// the difference is the engine's own work (router, meters, bypass ramp, taps).
namespace
{
constexpr int irLength = 16384;
constexpr int inputs = 8;

// Noise at half of full scale.
std::vector<float> noise (int n, unsigned seed)
{
    return testing_support::noise (n, seed, 0.5f);
}

class BenchDevice : public juce::AudioIODevice
{
public:
    explicit BenchDevice (int block) : juce::AudioIODevice ("Bench", "Bench"), block (block) {}

    juce::StringArray getOutputChannelNames() override { return { "1", "2" }; }
    juce::StringArray getInputChannelNames() override { return { "1", "2", "3", "4", "5", "6", "7", "8" }; }
    juce::Array<double> getAvailableSampleRates() override { return { 48000.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { block }; }
    int getDefaultBufferSize() override { return block; }
    juce::String open (const juce::BigInteger&, const juce::BigInteger&, double, int) override { return {}; }
    void close() override {}
    bool isOpen() override { return true; }
    void start (juce::AudioIODeviceCallback*) override {}
    void stop() override {}
    bool isPlaying() override { return true; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return block; }
    double getCurrentSampleRate() override { return 48000.0; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return 3; }
    juce::BigInteger getActiveInputChannels() const override { return 0xff; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    int block;
};

void engineCallback (benchmark::State& state)
{
    const int block = (int) state.range (0);
    const bool taps = state.range (1) != 0; // on while the spectrum is shown
    vantor::app::Engine engine;
    engine.selectLiveInput();
    engine.outputTap()->enabled = taps;
    engine.inputTap()->enabled = taps;
    BenchDevice device (block);
    engine.audioDeviceAboutToStart (&device);
    engine.setImpulse (noise (irLength, 1), 48000.0, 1.0f);

    std::vector<std::vector<float>> in;
    std::vector<const float*> ins;
    for (int c = 0; c < inputs; ++c)
        in.push_back (noise (block, 10 + (unsigned) c));
    for (auto& c : in)
        ins.push_back (c.data());
    std::vector<float> a ((size_t) block), b ((size_t) block);
    float* outs[] = { a.data(), b.data() };

    // Past the first exchange's crossfade.
    for (int i = 0; i < 48000 / block; ++i)
        engine.audioDeviceIOCallbackWithContext (ins.data(), inputs, outs, 2, block, {});

    for (auto _ : state)
    {
        engine.audioDeviceIOCallbackWithContext (ins.data(), inputs, outs, 2, block, {});
        benchmark::DoNotOptimize (a.data());
    }
    state.SetItemsProcessed (state.iterations() * block);
}

void engineConvolverAlone (benchmark::State& state)
{
    const int block = (int) state.range (0);
    vantor::app::Convolver convolver;
    convolver.prepare (128, 48000, 2400, 1);
    const auto ir = noise (irLength, 1);
    const float* channels[] = { ir.data() };
    convolver.loadImpulse (channels, 1, irLength, 48000.0);

    auto x = noise (block, 10);
    std::vector<float> y ((size_t) block);
    const float* ins[] = { x.data() };
    float* outs[] = { y.data() };
    for (int i = 0; i < 48000 / block; ++i)
        convolver.process (ins, outs, 1, block);

    for (auto _ : state)
    {
        convolver.process (ins, outs, 1, block);
        benchmark::DoNotOptimize (y.data());
    }
    state.SetItemsProcessed (state.iterations() * block);
}
}

BENCHMARK (engineCallback)->ArgsProduct ({ { 64, 256 }, { 0, 1 } })->ArgNames ({ "block", "taps" });
BENCHMARK (engineConvolverAlone)->Arg (64)->Arg (256);
