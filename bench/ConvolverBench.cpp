// The convolver beside two established zero-latency convolvers on the same IR and
// blocks: CPU time per block (process CPU time, so that worker threads count), its
// ratio to ours, the 99th percentile of one call's wall time, and the latency in
// samples measured with a unit impulse. Also the message-thread costs of preparing,
// loading and exchanging an IR.
#include "audio/Convolver.h"

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>
#include <zita-convolver.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int callsPerRun = 20000;

std::vector<float> noise (int n, unsigned seed, float level)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> u (-level, level);
    std::vector<float> x ((std::size_t) n);
    for (auto& v : x)
        v = u (rng);
    return x;
}

// A decaying noise IR, as a cabinet's would be in shape.
std::vector<float> testIr (int taps)
{
    auto ir = noise (taps, 1234, 1.0f);
    for (int i = 0; i < taps; ++i)
        ir[(std::size_t) i] *= std::exp (-5.0f * (float) i / (float) taps);
    return ir;
}

double processCpuSeconds()
{
    timespec ts {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &ts);
    return (double) ts.tv_sec + 1e-9 * (double) ts.tv_nsec;
}

// Our CPU time per block, by IR length and block size, for the ratios.
std::map<std::pair<int, int>, double>& ours()
{
    static std::map<std::pair<int, int>, double> m;
    return m;
}

// The three convolvers behind one face: mono in, mono out, one block per call.
struct Subject
{
    virtual ~Subject() = default;
    virtual void process (const float* in, float* out, int n) = 0;
};

struct Ours final : Subject
{
    vantor::app::Convolver conv;
    Ours (const std::vector<float>& ir, int maxIr)
    {
        conv.sampleRate = rate;
        conv.prepare (128, maxIr, 2400, 1);
        const float* p = ir.data();
        conv.loadImpulse (&p, 1, (int) ir.size(), rate);
        std::vector<float> z (4096, 0.0f), y (4096);
        process (z.data(), y.data(), 4096);  // completes the first crossfade
    }
    void process (const float* in, float* out, int n) override { conv.process (&in, &out, 1, n); }
};

// zita-convolver with its smallest partition equal to the block: the first partition
// is computed in the call itself, so no latency is added; larger partitions run in
// its worker threads. Calls here come faster than real time, so each call waits for
// the workers (sync mode), which keeps the output exact.
struct Zita final : Subject
{
    Convproc conv;
    int block;
    Zita (const std::vector<float>& ir, int blockSize) : block (blockSize)
    {
        const auto minPart = (uint32_t) std::max (blockSize, (int) Convproc::MINPART);
        conv.configure (1, 1, (uint32_t) ir.size(), (uint32_t) blockSize, minPart, Convproc::MAXPART, 0.0f);
        conv.impdata_create (0, 0, 1, const_cast<float*> (ir.data()), 0, (int) ir.size());
        conv.start_process (0, SCHED_OTHER);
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

struct Juce final : Subject
{
    juce::dsp::Convolution conv { juce::dsp::Convolution::Latency { 0 } };
    juce::AudioBuffer<float> buffer;
    Juce (const std::vector<float>& ir, int blockSize) : buffer (1, blockSize)
    {
        conv.prepare ({ rate, (juce::uint32) blockSize, 1 });
        juce::AudioBuffer<float> irBuffer (1, (int) ir.size());
        irBuffer.copyFrom (0, 0, ir.data(), (int) ir.size());
        conv.loadImpulseResponse (std::move (irBuffer), rate, juce::dsp::Convolution::Stereo::no,
                                  juce::dsp::Convolution::Trim::no, juce::dsp::Convolution::Normalise::no);
        // The IR is installed by a background thread and picked up during processing;
        // then the engine fades to it.
        std::vector<float> z ((std::size_t) blockSize, 0.0f), y ((std::size_t) blockSize);
        for (int i = 0; i < 2000 && conv.getCurrentIRSize() != (int) ir.size(); ++i)
        {
            process (z.data(), y.data(), blockSize);
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
        for (int i = 0; i < 48000 / blockSize + 2; ++i)
            process (z.data(), y.data(), blockSize);
    }
    void process (const float* in, float* out, int n) override
    {
        buffer.copyFrom (0, 0, in, n);
        juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), 1, (size_t) n);
        conv.process (juce::dsp::ProcessContextReplacing<float> (block));
        std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + n, out);
    }
};

std::unique_ptr<Subject> make (int kind, const std::vector<float>& ir, int block)
{
    switch (kind)
    {
        case 0: return std::make_unique<Ours> (ir, 48000);
        case 1: return std::make_unique<Zita> (ir, block);
        default: return std::make_unique<Juce> (ir, block);
    }
}

// The sample at which a unit impulse entering at sample 0 of a call comes out.
int measureLatency (int kind, int block)
{
    std::vector<float> ir (1024, 0.0f);
    ir[0] = 1.0f;
    auto subject = make (kind, ir, block);
    std::vector<float> x ((std::size_t) block, 0.0f), y ((std::size_t) block);
    x[0] = 1.0f;
    for (int call = 0; call < 64; ++call)
    {
        subject->process (x.data(), y.data(), block);
        x[0] = 0.0f;
        for (int i = 0; i < block; ++i)
            if (std::abs (y[(std::size_t) i]) > 0.5f)
                return call * block + i;
    }
    return -1;
}

void runConvolver (benchmark::State& state, int kind, int taps, int block)
{
    const auto ir = testIr (taps);
    auto subject = make (kind, ir, block);
    const auto x = noise (block * 64, 77, 0.5f);
    std::vector<float> y ((std::size_t) block);
    std::vector<double> calls;
    calls.reserve (callsPerRun);

    // CPU time per block over the timed loop; the call times are taken in a second
    // pass, so that reading the clock around every call does not weigh on the first.
    int index = 0;
    const double cpuStart = processCpuSeconds();
    for (auto _ : state)
    {
        const float* in = x.data() + (std::size_t) (index++ % 64) * (std::size_t) block;
        subject->process (in, y.data(), block);
        benchmark::DoNotOptimize (y.data());
    }
    const double cpuPerBlock = (processCpuSeconds() - cpuStart) / (double) index * 1e6;

    for (int call = 0; call < callsPerRun; ++call)
    {
        const float* in = x.data() + (std::size_t) (call % 64) * (std::size_t) block;
        const auto t0 = std::chrono::steady_clock::now();
        subject->process (in, y.data(), block);
        const auto t1 = std::chrono::steady_clock::now();
        calls.push_back (std::chrono::duration<double, std::micro> (t1 - t0).count());
    }

    std::sort (calls.begin(), calls.end());
    const auto key = std::make_pair (taps, block);
    if (kind == 0)
        ours()[key] = cpuPerBlock;
    state.counters["cpu_us_per_block"] = cpuPerBlock;
    if (ours().count (key) != 0)
        state.counters["x_ours"] = cpuPerBlock / ours()[key];
    state.counters["p99_us"] = calls[(std::size_t) ((double) (calls.size() - 1) * 0.99)];
    state.counters["max_us"] = calls.back();
    state.counters["latency"] = measureLatency (kind, block);
}

void registerConvolvers()
{
    const char* names[] = { "ours", "zita", "juce" };
    for (const int taps : { 16384, 48000 })
        for (const int block : { 64, 128, 256, 512 })
            for (int kind = 0; kind < 3; ++kind)
            {
                const std::string name = std::string ("convolve/") + names[kind] + "/taps:" + std::to_string (taps)
                                         + "/block:" + std::to_string (block);
                benchmark::RegisterBenchmark (name.c_str(), [=] (benchmark::State& s) { runConvolver (s, kind, taps, block); })
                    ->Iterations (callsPerRun)
                    ->MeasureProcessCPUTime()
                    ->Unit (benchmark::kMicrosecond);
            }
}

const bool registered = (registerConvolvers(), true);
}

// Preparing the layout, FFT plans included, as at every device start.
static void convolverPrepare (benchmark::State& state)
{
    for (auto _ : state)
    {
        vantor::app::Convolver conv;
        benchmark::DoNotOptimize (conv.prepare (128, (int) state.range (0), 2400, 1));
    }
}
BENCHMARK (convolverPrepare)->Arg (48000)->Arg (96000)->Unit (benchmark::kMillisecond);

// Loading an IR on the message thread: loudness measure, and resampling when the
// device runs at another rate; the exchange itself is excluded (it is refused while
// the previous one is pending).
static void convolverLoadImpulse (benchmark::State& state)
{
    vantor::app::Convolver conv;
    conv.sampleRate = (double) state.range (1);
    const auto ir = testIr ((int) state.range (0));
    const float* p = ir.data();
    for (auto _ : state)
        benchmark::DoNotOptimize (conv.loadImpulse (&p, 1, (int) ir.size(), rate));
}
BENCHMARK (convolverLoadImpulse)
    ->Args ({ 16384, 48000 })->Args ({ 48000, 48000 })->Args ({ 16384, 44100 })->Args ({ 16384, 96000 })
    ->Unit (benchmark::kMillisecond);

// Moving a pending IR into the free slot: every partition's spectrum.
static void convolverCommitPending (benchmark::State& state)
{
    vantor::app::Convolver conv;
    conv.prepare (128, 48000, 1, 1);
    const auto ir = testIr ((int) state.range (0));
    const float* p = ir.data();
    std::vector<float> z (8, 0.0f), y (8);
    const float* in = z.data();
    float* out = y.data();
    conv.loadImpulse (&p, 1, (int) ir.size(), rate);  // committed at once: an exchange is under way
    for (auto _ : state)
    {
        state.PauseTiming();
        conv.loadImpulse (&p, 1, (int) ir.size(), rate);  // stays pending
        conv.process (&in, &out, 1, 8);                    // the running exchange ends
        state.ResumeTiming();
        benchmark::DoNotOptimize (conv.commitPending());
    }
}
BENCHMARK (convolverCommitPending)->Arg (16384)->Arg (48000)->Unit (benchmark::kMillisecond);
