#include "audio/Convolver.h"

#include "support/AllocationCounter.h"
#include "support/NoiseSignal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <sys/resource.h>

using vantor::app::Convolver;

namespace
{
using testing_support::noise;

// Plain direct convolution in double precision: y[t] = Σ h[i] x[t − i].
std::vector<double> directConvolution (const std::vector<float>& x, const std::vector<float>& h, int length)
{
    std::vector<double> y ((std::size_t) length, 0.0);
    for (std::size_t t = 0; t < x.size(); ++t)
    {
        if (x[t] == 0.0f)
            continue;
        for (std::size_t i = 0; i < h.size() && t + i < (std::size_t) length; ++i)
            y[t + i] += (double) x[t] * (double) h[i];
    }
    return y;
}

// A one-channel convolver at 48 kHz with the engine's head and a one-second IR.
struct Mono
{
    Convolver conv;
    explicit Mono (int crossfade = 1, int maxIr = 48000)
    {
        conv.loudnessOn = false;
        EXPECT_TRUE (conv.prepare (128, maxIr, crossfade, 1));
    }
    bool load (const std::vector<float>& ir)
    {
        const float* p = ir.data();
        return conv.loadImpulse (&p, 1, (int) ir.size(), conv.sampleRate);
    }
    // Runs x through the convolver in blocks of the given sizes, cycling.
    std::vector<float> run (const std::vector<float>& x, const std::vector<int>& blocks)
    {
        std::vector<float> y (x.size());
        std::size_t done = 0, b = 0;
        while (done < x.size())
        {
            const int n = (int) std::min<std::size_t> ((std::size_t) blocks[b++ % blocks.size()], x.size() - done);
            const float* in = x.data() + done;
            float* out = y.data() + done;
            EXPECT_TRUE (conv.process (&in, &out, 1, n));
            done += (std::size_t) n;
        }
        return y;
    }
    void runSilence (int n)
    {
        std::vector<float> z ((std::size_t) n, 0.0f);
        run (z, { n });
    }
};

int expectedPartitions (const Convolver::Stage& s, int irLength)
{
    if (irLength <= s.offset)
        return 0;
    return std::min (s.partitions, (irLength - s.offset + s.blockSize - 1) / s.blockSize);
}
}

TEST (ConvolverLayout, StagesDoubleThenStayUniformAtEachRate)
{
    struct Case { int rate; int partitions; };
    for (const auto c : { Case { 44100, 21 }, Case { 48000, 23 }, Case { 96000, 46 } })
    {
        Convolver conv;
        ASSERT_TRUE (conv.prepare (128, c.rate, 2400, 1)) << c.rate;
        ASSERT_EQ (conv.stageCount(), 5) << c.rate;
        const int blocks[] = { 128, 256, 512, 1024, 2048 };
        int offset = 128;
        for (int s = 0; s < 5; ++s)
        {
            const auto& st = conv.stage (s);
            EXPECT_EQ (st.blockSize, blocks[s]);
            EXPECT_EQ (st.partitions, s < 4 ? 1 : c.partitions);
            EXPECT_EQ (st.offset, offset);
            EXPECT_EQ (st.fftSize, 2 * blocks[s]);
            offset += st.blockSize * st.partitions;
        }
        // The stages tile the IR to at least its maximum length, with less than one
        // partition to spare.
        EXPECT_GE (offset, c.rate);
        EXPECT_LT (offset - 2048, c.rate);
    }
}

TEST (ConvolverLayout, TransformSizesAreThoseOfTheLongestLayout)
{
    for (const int head : { 32, 128, 2048, 4096 })
    {
        Convolver conv;
        ASSERT_TRUE (conv.prepare (head, 1 << 20, 1, 1)) << head;
        std::vector<int> prepared;
        for (int s = 0; s < conv.stageCount(); ++s)
            prepared.push_back (conv.stage (s).fftSize);
        EXPECT_EQ (Convolver::transformSizes (head), prepared) << head;
    }
    EXPECT_TRUE (Convolver::transformSizes (100).empty());
    EXPECT_TRUE (Convolver::transformSizes (0).empty());
}

TEST (ConvolverLayout, PrepareRefusesBadArgumentsAndAcceptsShortIrs)
{
    struct Case { int head, maxIr, channels; bool ok; int stages; };
    for (const auto c : { Case { 100, 48000, 1, false, 0 }, Case { 0, 48000, 1, false, 0 },
                          Case { 128, 48000, 0, false, 0 }, Case { 128, 48000, 3, false, 0 },
                          Case { 128, 16777217, 1, false, 0 }, Case { 1, 48000, 1, false, 0 },
                          Case { 128, 0, 1, true, 0 }, Case { 128, 128, 1, true, 0 },
                          Case { 128, 129, 2, true, 1 } })
    {
        Convolver conv;
        EXPECT_EQ (conv.prepare (c.head, c.maxIr, 10, c.channels), c.ok) << c.head << " " << c.maxIr << " " << c.channels;
        EXPECT_EQ (conv.isReady(), c.ok);
        if (c.ok)
        {
            EXPECT_EQ (conv.stageCount(), c.stages);
        }
    }

    // Not ready: process refuses and leaves the output alone.
    Convolver conv;
    EXPECT_FALSE (conv.prepare (100, 48000, 10, 1));
    float in = 1.0f, out = 7.0f;
    const float* ip = &in;
    float* op = &out;
    EXPECT_FALSE (conv.process (&ip, &op, 1, 1));
    EXPECT_EQ (out, 7.0f);
}

TEST (Convolver, ProcessRefusesAChannelCountItWasNotPreparedFor)
{
    Mono m;
    float in[2] = { 1.0f, 1.0f }, out[2] = { 5.0f, 5.0f };
    const float* ins[2] = { in, in };
    float* outs[2] = { out, out + 1 };
    EXPECT_FALSE (m.conv.process (ins, outs, 2, 1));
    EXPECT_FALSE (m.conv.process (ins, outs, 1, -1));
    EXPECT_EQ (out[0], 5.0f);
    EXPECT_EQ (out[1], 5.0f);
    EXPECT_TRUE (m.conv.process (ins, outs, 1, 0));
}

TEST (Convolver, ImpulseComesOutAtTheSameSample)
{
    Mono m;
    ASSERT_TRUE (m.load ({ 1.0f }));
    m.runSilence (1);  // the crossfade from silence
    for (const int t : { 0, 1, 127, 128, 2047, 2048, 5000 })
    {
        std::vector<float> x (6000, 0.0f);
        x[(std::size_t) t] = 1.0f;
        const auto y = m.run (x, { 64 });
        for (int i = 0; i < (int) y.size(); ++i)
            ASSERT_NEAR (y[(std::size_t) i], i == t ? 1.0f : 0.0f, 1e-6f) << "impulse at " << t << ", sample " << i;
    }
}

TEST (Convolver, RandomIrMatchesDirectConvolution)
{
    // Block sizes include ones that straddle stage boundaries and ones larger than
    // the head and the largest stage: a device may grow its period without a restart.
    const std::vector<int> blocks { 64, 1, 255, 700, 3, 4096, 128, 9000 };
    for (const int length : { 3, 128, 129, 5000, 16384, 48000 })
    {
        Mono m;
        const auto ir = noise (length, (unsigned) length);
        ASSERT_TRUE (m.load (ir));
        m.runSilence (1);  // completes the crossfade from silence (length 1)

        for (int s = 0; s < m.conv.stageCount(); ++s)
            EXPECT_EQ (m.conv.partitionCount (m.conv.activeSlot(), 0, s), expectedPartitions (m.conv.stage (s), length))
                << "length " << length << " stage " << s;

        // A burst of noise, then silence until the whole tail has been heard.
        const int burst = 3000;
        auto x = noise (burst, 99);
        x.resize ((std::size_t) (burst + length + 300), 0.0f);
        const auto y = m.run (x, blocks);
        const auto ref = directConvolution (x, ir, (int) x.size());

        double err = 0.0, norm = 0.0;
        for (std::size_t i = 0; i < y.size(); ++i)
        {
            err += (y[i] - ref[i]) * (y[i] - ref[i]);
            norm += ref[i] * ref[i];
        }
        EXPECT_LT (std::sqrt (err / norm), 2e-6) << "IR length " << length;
    }
}

TEST (Convolver, BlocksLargerThanExpectedAreProcessedInPieces)
{
    // A device may grow its period without restarting: one call of 10000 samples
    // gives what 64-sample calls give, not silence.
    const auto ir = noise (20000, 12);
    const auto x = noise (30000, 13);
    std::vector<std::vector<float>> outputs;
    for (const int block : { 64, 10000 })
    {
        Mono m;
        EXPECT_TRUE (m.load (ir));
        m.runSilence (1);
        outputs.push_back (m.run (x, { block }));
    }
    double peak = 0.0;
    for (const float v : outputs[0])
        peak = std::max (peak, (double) std::abs (v));
    ASSERT_GT (peak, 1.0);
    for (std::size_t i = 0; i < x.size(); ++i)
        ASSERT_NEAR (outputs[1][i], outputs[0][i], 1e-6 * peak) << i;
}

TEST (Convolver, IrLongerThanTheLayoutIsCut)
{
    Mono m (1, 4096);  // stages cover taps up to 4096
    auto ir = noise (6000, 4);
    ASSERT_TRUE (m.load (ir));
    m.runSilence (1);
    std::vector<float> x (7000, 0.0f);
    x[10] = 1.0f;
    const auto y = m.run (x, { 256 });
    for (int i = 0; i < 4096; ++i)
        ASSERT_NEAR (y[(std::size_t) (10 + i)], ir[(std::size_t) i], 1e-5f) << i;
    for (int i = 4096; i < 6000; ++i)
        ASSERT_NEAR (y[(std::size_t) (10 + i)], 0.0f, 1e-5f) << i;
}

TEST (ConvolverCrossfade, FirstIrFadesInFromSilenceAlongTheSmoothstep)
{
    for (const int length : { 2400, 1 })
    {
        Mono m (length);
        ASSERT_TRUE (m.load ({ 1.0f }));  // the unit impulse: the new slot passes its input
        EXPECT_EQ (m.conv.swapState(), Convolver::exchangeRequested);

        // Direct current in: the output is the new IR's weight, sample by sample.
        const std::vector<float> ones ((std::size_t) length + 500, 1.0f);
        std::vector<float> y;
        std::size_t done = 0;
        while (done < ones.size())
        {
            const int n = (int) std::min<std::size_t> (100, ones.size() - done);
            std::vector<float> block (ones.begin() + (long) done, ones.begin() + (long) done + n);
            const float* in = block.data();
            std::vector<float> out ((std::size_t) n);
            float* op = out.data();
            ASSERT_TRUE (m.conv.process (&in, &op, 1, n));
            y.insert (y.end(), out.begin(), out.end());
            done += (std::size_t) n;
            // The slots flip after exactly `length` samples.
            const bool over = done >= (std::size_t) length;
            EXPECT_EQ (m.conv.activeSlot(), over ? 1 : 0) << done;
            EXPECT_EQ (m.conv.swapState(), over ? Convolver::running : Convolver::crossfading) << done;
        }
        for (int k = 0; k < (int) y.size(); ++k)
        {
            const double t = length >= 2 ? std::min (1.0, (double) k / (length - 1)) : std::min (1, k);
            ASSERT_NEAR (y[(std::size_t) k], t * t * (3.0 - 2.0 * t), 1e-6) << "crossfade " << length << " sample " << k;
        }
        EXPECT_EQ (y[0], 0.0f);
    }
}

TEST (ConvolverCrossfade, SecondExchangeWaitsForTheCrossfadeToEnd)
{
    Mono m (2400);
    ASSERT_TRUE (m.load ({ 1.0f }));
    EXPECT_FALSE (m.conv.hasPending());
    // Requested but not yet taken up by the audio thread: refused as well.
    ASSERT_TRUE (m.load ({ 0.5f }));
    EXPECT_TRUE (m.conv.hasPending());
    EXPECT_FALSE (m.conv.commitPending());

    m.runSilence (1000);
    EXPECT_FALSE (m.conv.commitPending());
    EXPECT_TRUE (m.conv.hasPending());
    m.runSilence (1400);
    EXPECT_EQ (m.conv.swapState(), Convolver::running);
    EXPECT_TRUE (m.conv.commitPending());
    EXPECT_FALSE (m.conv.hasPending());
    EXPECT_TRUE (m.conv.commitPending());  // nothing pending: nothing to do

    m.runSilence (2400);
    const auto y = m.run (std::vector<float> (10, 1.0f), { 10 });
    EXPECT_FLOAT_EQ (y[9], 0.5f);
}

TEST (ConvolverCrossfade, NewIrEntersInSteadyState)
{
    // Exchanging during continuous input: after the crossfade the output is exactly
    // the new IR's convolution of the whole input, including input heard before it.
    // The exchange comes part-way through the uniform stage's block, and right at
    // its boundary.
    const auto first = noise (9000, 1), second = noise (9000, 2);
    const auto x = noise (40000, 3);
    const auto ref = directConvolution (x, second, (int) x.size());
    for (const int split : { 20000, 20480 })
    {
        Mono m (500);
        ASSERT_TRUE (m.load (first));
        std::vector<float> head (x.begin(), x.begin() + split), tail (x.begin() + split, x.end());
        m.run (head, { 256 });
        ASSERT_TRUE (m.load (second));
        const auto y = m.run (tail, { 256 });
        for (std::size_t i = 500; i < tail.size(); ++i)
            ASSERT_NEAR (y[i], ref[(std::size_t) split + i], 1e-3) << split << " " << i;
    }
}

TEST (Convolver, TwoChannelsUseTheirOwnPathsAndShareAMonoIr)
{
    Convolver conv;
    conv.loudnessOn = false;
    ASSERT_TRUE (conv.prepare (128, 8192, 1, 2));
    const auto left = noise (3000, 21), right = noise (3000, 22);
    const float* irs[2] = { left.data(), right.data() };
    ASSERT_TRUE (conv.loadImpulse (irs, 2, 3000, conv.sampleRate));

    const auto xl = noise (6000, 31), xr = noise (6000, 32);
    std::vector<float> yl (6000), yr (6000);
    for (int done = 0; done < 6000; done += 300)
    {
        const float* ins[2] = { xl.data() + done, xr.data() + done };
        float* outs[2] = { yl.data() + done, yr.data() + done };
        ASSERT_TRUE (conv.process (ins, outs, 2, 300));
    }
    const auto rl = directConvolution (xl, left, 6000), rr = directConvolution (xr, right, 6000);
    for (int i = 1; i < 6000; ++i)
    {
        ASSERT_NEAR (yl[(std::size_t) i], rl[(std::size_t) i], 1e-4) << i;
        ASSERT_NEAR (yr[(std::size_t) i], rr[(std::size_t) i], 1e-4) << i;
    }
}

TEST (Convolver, AudioThreadPathAllocatesNothing)
{
    if (! testing_support::AllocationCounter::available())
        GTEST_SKIP() << "the sanitizer owns the allocator";

    Mono m (2400);
    ASSERT_TRUE (m.load (noise (16384, 8)));
    const auto x = noise (64, 9);
    std::vector<float> y (9000);
    const float* in = x.data();
    float* out = y.data();
    std::vector<float> big (9000, 0.25f);
    const float* bigIn = big.data();

    auto pump = [&]
    {
        testing_support::AllocationCounter counter;
        for (int b = 0; b < 400; ++b)
            m.conv.process (&in, &out, 1, 64);
        m.conv.process (&bigIn, &out, 1, 9000);  // larger than any stage
        return counter.count();
    };
    EXPECT_EQ (pump(), 0);  // priming and the first crossfade, then steady state
    ASSERT_TRUE (m.load (noise (48000, 10)));
    EXPECT_EQ (m.conv.swapState(), Convolver::exchangeRequested);
    EXPECT_EQ (pump(), 0);  // a second exchange with its crossfade
    EXPECT_EQ (m.conv.swapState(), Convolver::running);
}

// The stack below this point mapped, as an audio thread's would be after its first
// callbacks, so that only the buffers' pages can fault.
[[gnu::noinline]] void touchStack()
{
    volatile char depth[256 * 1024];
    for (std::size_t i = 0; i < sizeof (depth); i += 4096)
        depth[i] = 0;
}

// Minor page faults taken by the calling thread so far.
long minorPageFaults()
{
    rusage usage {};
    ::getrusage (RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

TEST (Convolver, FirstBlocksAfterPrepareTakeNoPageFault)
{
    // A device start as the engine makes it: prepare for one second at 48 kHz, load
    // the IR; then the first callbacks, which crossfade it in and then fill the
    // uniform stage's whole frequency-domain history. Every page of every buffer
    // they write must already be mapped: a fault in a callback is a trip into the
    // kernel at the worst moment.
#ifdef LOFTWRIGHT_SANITIZED
    GTEST_SKIP() << "the sanitizer maps shadow memory of its own on first use";
#endif
    for (const int block : { 64, 512 })
    {
        Mono m (2400);
        ASSERT_TRUE (m.load (noise (48000, 21)));
        const auto x = noise (block, 22);
        std::vector<float> y ((std::size_t) block);
        const float* in = x.data();
        float* out = y.data();

        touchStack();
        const long before = minorPageFaults();
        for (int done = 0; done < 2 * 48000; done += block)
            m.conv.process (&in, &out, 1, block);
        // A buffer left untouched by prepare costs dozens of faults here (92 before
        // prepare touched them). A loaded machine's kernel can still fault a page now
        // and then for reasons of its own (migrating or compacting memory).
        EXPECT_LE (minorPageFaults() - before, 2) << "block " << block;
    }
}
