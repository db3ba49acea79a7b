#include "panel/SpectrumAnalyser.h"

#include "panel/SpectrumSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using vantor::SpectrumAnalyser;
using namespace spectrum_test;

// The audio thread writes a steady sine into the tap block by block while the user
// interface ticks the analyser. Every snapshot taken must be whole: one torn between
// two ring states has a jump in the sine, which splatters power far from its
// frequency (about 60 dB below the peak, where a whole snapshot reads over 100 dB
// below).
TEST (SpectrumAnalyserThreaded, TakesOnlyWholeSnapshotsWhileTheAudioThreadWrites)
{
    const double rate = 48000.0;
    const auto grid = displayGrid();
    const std::size_t j = 230;
    const int block = 256;
    const auto signal = sine (0.5, grid[j], rate, 2 * 48000);

    AnalysisTap tap;
    tap.enabled = true;
    tap.reset (rate);
    SpectrumAnalyser analyser (grid);

    std::atomic<bool> done { false };
    std::thread audio ([&]
    {
        for (std::size_t at = 0; at + block <= signal.size(); at += block)
        {
            tap.write (signal.data() + at, block);
            std::this_thread::sleep_for (std::chrono::microseconds (100));
        }
        done = true;
    });

    std::vector<float> out;
    int taken = 0;
    while (! done || tap.buffer->ready.load())
    {
        if (! tap.buffer->ready.load())
        {
            std::this_thread::yield();
            continue;
        }
        ASSERT_TRUE (analyser.tick (tap, out));
        ++taken;
        const auto peak = std::max_element (out.begin(), out.end());
        ASSERT_EQ ((std::size_t) (peak - out.begin()), j);
        for (std::size_t k = 0; k < grid.size(); ++k)
        {
            const bool farAway = grid[k] < grid[j] / 2.0f || grid[k] > grid[j] * 2.0f;
            ASSERT_TRUE (! farAway || out[k] < *peak - 80.0f) << grid[k] << " Hz reads " << out[k] << " dB, snapshot " << taken;
        }
    }
    audio.join();
    EXPECT_GE (taken, 2);
}
