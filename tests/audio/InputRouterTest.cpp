/*
 * Drives InputRouter the way an audio device would: prepare takes the mask of active channels and
 * the sample rate, then process is called block by block with densely packed inputs. The selection
 * word decides which inputs reach which outputs, and a change made after prepare is faded in
 * rather than switched. Peak meters run beside the routing and are read per device channel with
 * takePeak, which also resets them. The last test reads meters and changes the selection on one
 * thread while another processes.
 */
#include "audio/InputRouter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

using vantor::app::InputRouter;

namespace
{
// Device inputs holding a constant value per channel, handed over densely as a
// device does: only the active channels, in order.
struct Inputs
{
    std::vector<std::vector<float>> channels;
    // These point into this object's own channels, so a copied Inputs would still refer to the
    // original's samples.
    std::vector<const float*> pointers;

    Inputs (const std::vector<float>& levels, int n)
    {
        for (float level : levels)
            channels.emplace_back ((size_t) n, level);
        for (auto& c : channels)
            pointers.push_back (c.data());
    }
};

struct Outputs
{
    std::vector<std::vector<float>> channels;
    std::vector<float*> pointers;

    Outputs (int count, int n)
    {
        // Prefilled with a value no test expects from the router, so an output that should be
        // silent must really be written with zeros.
        for (int i = 0; i < count; ++i)
            channels.emplace_back ((size_t) n, 123.0f);
        for (auto& c : channels)
            pointers.push_back (c.data());
    }
};
}

TEST (InputRouter, ChannelIndexCountsActiveChannelsBelow)
{
    InputRouter router;
    // Channels 2 and 5 are active, so the device's dense array holds them at positions 0 and 1.
    // Inactive channels map to -1.
    router.prepare ((1ull << 2) | (1ull << 5), 48000.0);
    for (int i = 0; i < InputRouter::maxChannels; ++i)
        EXPECT_EQ (router.channelIndex[(size_t) i], i == 2 ? 0 : i == 5 ? 1 : -1) << i;

    router.prepare (~0ull, 48000.0);
    EXPECT_EQ (router.channelIndex[63], 63);
}

TEST (InputRouter, SelectionChangeRampsOverTwentyMilliseconds)
{
    const double rate = 48000.0;
    InputRouter router;
    router.prepare (0xffull, rate);

    // Channel 0 carries 1, channel 3 carries 0.5: the output tells both gains apart.
    Inputs in ({ 1.0f, 0.0f, 0.0f, 0.5f }, 1);
    Outputs out (1, 1);
    // The first block after prepare is already at full gain: there is no fade from silence.
    router.process (in.pointers.data(), 4, out.pointers.data(), 1, 1);
    EXPECT_EQ (out.channels[0][0], 1.0f);

    router.selection = InputRouter::makeSelection (InputRouter::single, 3);
    // 960 samples at 48 kHz. One-sample blocks make the ramp continue across process calls, and
    // halfway, at k = 480, the output is 0.5 * 1 + 0.5 * 0.5 = 0.75.
    const int rampSamples = (int) std::ceil (0.02 * rate);
    for (int k = 1; k <= rampSamples + 2; ++k)
    {
        router.process (in.pointers.data(), 4, out.pointers.data(), 1, 1);
        const double g = std::min (1.0, k / (0.02 * rate));
        EXPECT_NEAR (out.channels[0][0], (1.0 - g) * 1.0 + g * 0.5, 2e-5) << k;
    }
    router.process (in.pointers.data(), 4, out.pointers.data(), 1, 1);
    // Compared exactly, unlike the steps above: the ramp has to land on its target gains and leave
    // no rounding residue behind.
    EXPECT_EQ (out.channels[0][0], 0.5f);
}

TEST (InputRouter, DeviceStartSnapsGainsMidRamp)
{
    InputRouter router;
    router.prepare (0xfull, 48000.0);
    Inputs in ({ 1.0f, 0.0f, 0.25f }, 64);
    Outputs out (1, 64);
    router.process (in.pointers.data(), 3, out.pointers.data(), 1, 64);

    router.selection = InputRouter::makeSelection (InputRouter::single, 2);
    router.process (in.pointers.data(), 3, out.pointers.data(), 1, 64);
    // Only 64 of the 960 ramp samples have passed, so the output is still near 0.95.
    EXPECT_GT (out.channels[0][63], 0.25f); // still ramping

    // Preparing again drops the unfinished ramp, so from the very first sample only the selected
    // channel is heard.
    router.prepare (0xfull, 44100.0);
    router.process (in.pointers.data(), 3, out.pointers.data(), 1, 64);
    for (float v : out.channels[0])
        ASSERT_EQ (v, 0.25f);
}

TEST (InputRouter, ModesRouteRowsToOutputs)
{
    // One selection word and the level expected on the outputs. Mixing averages, (0.8 + 0.2) / 2 =
    // 0.5, and keeps the halved gain when the second channel is invalid, giving 0.4. The word with
    // 65 is put together by hand, with the first channel from bit 8 up. If that index wrapped to
    // six bits it would become channel 1 and give 0.2 instead of silence.
    struct Case
    {
        const char* name;
        std::uint32_t word;
        // row2 holds for the outputs from the third on, so it is checked on outputs 2 and 4.
        float row0, row1, row2;
    };
    // Inputs: channel 0 = 0.8, channel 1 = 0.2.
    const Case cases[] = {
        { "single first", InputRouter::makeSelection (0, 1), 0.2f, 0.2f, 0.2f },
        { "both mixed", InputRouter::makeSelection (1, 0, 1), 0.5f, 0.5f, 0.5f },
        { "both mixed, second invalid", InputRouter::makeSelection (1, 0, 70), 0.4f, 0.4f, 0.4f },
        { "pair split", InputRouter::makeSelection (2, 0, 1), 0.8f, 0.2f, 0.0f },
        { "unknown mode acts as single", InputRouter::makeSelection (9, 0, 1), 0.8f, 0.8f, 0.8f },
        { "first beyond 63 selects nothing", 65u << 8, 0.0f, 0.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        InputRouter router;
        // Set before prepare, so the gains start at this selection. Set afterwards, the 32 samples
        // would fall inside a ramp and miss the expected levels.
        router.selection = c.word;
        router.prepare (0x3ull, 48000.0);

        const int n = 32;
        Inputs in ({ 0.8f, 0.2f }, n);
        Outputs out (5, n);
        out.pointers[3] = nullptr; // a device may hand over null outputs
        router.process (in.pointers.data(), 2, out.pointers.data(), 5, n);

        for (int k = 0; k < n; ++k)
        {
            ASSERT_FLOAT_EQ (out.channels[0][(size_t) k], c.row0);
            ASSERT_FLOAT_EQ (out.channels[1][(size_t) k], c.row1);
            ASSERT_FLOAT_EQ (out.channels[2][(size_t) k], c.row2);
            ASSERT_FLOAT_EQ (out.channels[4][(size_t) k], c.row2);
        }
        EXPECT_EQ (out.channels[3][0], 123.0f);

        // The meters move whatever is selected.
        EXPECT_FLOAT_EQ (router.takePeak (0), 0.8f);
        EXPECT_FLOAT_EQ (router.takePeak (1), 0.2f);
    }
}

TEST (InputRouter, MetersHoldTheLargestPeakUntilTaken)
{
    InputRouter router;
    router.prepare ((1ull << 1) | (1ull << 4), 48000.0);

    const int n = 64;
    std::vector<float> a ((size_t) n, 0.0f), b ((size_t) n, -0.3f);
    a[17] = -1.0f; // full scale, negative
    // Dense order again: a feeds device channel 1 and b feeds channel 4, and takePeak goes by the
    // device channel number.
    const float* inputs[] = { a.data(), b.data() };
    std::vector<float> out ((size_t) n);
    float* outputs[] = { out.data() };

    router.process (inputs, 2, outputs, 1, n);
    a[17] = 0.1f;
    for (int i = 0; i < 50; ++i) // ~33 ms of later, quieter blocks
        router.process (inputs, 2, outputs, 1, n);

    EXPECT_EQ (router.takePeak (1), 1.0f);
    EXPECT_FLOAT_EQ (router.takePeak (4), 0.3f);
    EXPECT_EQ (router.takePeak (0), 0.0f); // inactive
    EXPECT_EQ (router.takePeak (1), 0.0f); // taken means zeroed

    // Fewer inputs handed over than mapped: the missing channel's meter stays put.
    router.process (inputs, 1, outputs, 1, n);
    // Channel 1 was measured afresh at 0.1, while channel 4 keeps the zero left by the take above.
    EXPECT_FLOAT_EQ (router.takePeak (1), 0.1f);
    EXPECT_EQ (router.takePeak (4), 0.0f);
}

TEST (InputRouterThreaded, MetersLoseNoPeakBetweenReadings)
{
    InputRouter router;
    router.prepare (0x3ull, 48000.0);

    // The writer's peaks rise block by block; whatever the interleaving, the
    // largest value the reader ever takes must be the last one written.
    const int blocks = 4000;
    std::atomic<bool> done { false };
    std::thread audio ([&]
    {
        std::vector<float> a (32, 0.0f), b (32, 0.0f), out (32);
        const float* in[] = { a.data(), b.data() };
        float* outs[] = { out.data() };
        for (int i = 1; i <= blocks; ++i)
        {
            // The only non-zero sample of the block, so the block's peak is exactly i / blocks,
            // which reaches 1.0 at the last one.
            a[(size_t) (i % 32)] = (float) i / blocks;
            router.process (in, 2, outs, 1, 32);
            a[(size_t) (i % 32)] = 0.0f;
        }
        done = true;
    });

    float largest = 0.0f;
    std::uint32_t word = 0;
    while (! done)
    {
        // Taking must read and clear in one step. A peak stored between a separate read and clear
        // would be lost.
        largest = std::max (largest, router.takePeak (0));
        // Flips between channels 0 and 1 while the other thread processes; the meter of channel 0
        // must not depend on it.
        router.selection = InputRouter::makeSelection (0, word++ & 1u);
    }
    audio.join();
    // The last block may come after the loop's final reading, so its peak is collected once the
    // writer has ended.
    largest = std::max (largest, router.takePeak (0));
    EXPECT_EQ (largest, 1.0f);
}
