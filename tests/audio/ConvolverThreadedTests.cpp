#include "audio/Convolver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

using vantor::app::Convolver;

// The message thread loads and commits IRs while the audio thread convolves; the two
// meet only through the exchange's atomics. Run under ThreadSanitizer as well.
TEST (ConvolverThreaded, ExchangesWhileTheAudioThreadRuns)
{
    Convolver conv;
    conv.loudnessOn = false;
    ASSERT_TRUE (conv.prepare (128, 12000, 300, 1));

    std::atomic<bool> stop { false };
    std::atomic<bool> finite { true };
    std::atomic<long> blocks { 0 };
    std::thread audio ([&]
    {
        std::vector<float> x (96, 0.5f), y (96);
        const float* in = x.data();
        float* out = y.data();
        while (! stop.load())
        {
            if (! conv.process (&in, &out, 1, 96))
                finite = false;
            for (const float v : y)
                if (! std::isfinite (v))
                    finite = false;
            blocks.fetch_add (1);
        }
    });

    int committed = 0;
    for (int round = 0; round < 200; ++round)
    {
        std::vector<float> ir (1000 + (std::size_t) round * 50, 0.0f);
        ir[(std::size_t) round] = 1.0f + (float) round;
        const float* p = ir.data();
        ASSERT_TRUE (conv.loadImpulse (&p, 1, (int) ir.size(), 48000.0));
        // The next tick of the message thread retries until the crossfade is over.
        while (conv.hasPending())
        {
            std::this_thread::yield();
            if (conv.commitPending())
                break;
        }
        ++committed;
    }
    // Let the last crossfade finish before stopping the audio thread.
    while (conv.swapState() != Convolver::running)
        std::this_thread::yield();
    stop = true;
    audio.join();

    EXPECT_TRUE (finite.load());
    EXPECT_EQ (committed, 200);
    EXPECT_GT (blocks.load(), 0);

    // The last IR is the one heard: an impulse comes out delayed by 199 and scaled by 200.
    std::vector<float> x (400, 0.0f), y (400);
    x[0] = 1.0f;
    // Flush the constant input first.
    std::vector<float> zeros (13000, 0.0f), sink (13000);
    const float* zin = zeros.data();
    float* zout = sink.data();
    ASSERT_TRUE (conv.process (&zin, &zout, 1, 13000));
    const float* in = x.data();
    float* out = y.data();
    ASSERT_TRUE (conv.process (&in, &out, 1, 400));
    for (int i = 0; i < 400; ++i)
        ASSERT_NEAR (y[(std::size_t) i], i == 199 ? 200.0f : 0.0f, 1e-3f) << i;
}
