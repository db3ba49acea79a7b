/*
 * Compares the FIR and block-adding kernels with plain scalar loops over the same noise. Sizes are
 * chosen on both sides of powers of two, so full runs and leftovers both occur, down to a single
 * sample. Results are compared within a small tolerance, because summing floats in another order
 * rounds differently.
 */
#include "audio/Kernels.h"

#include "support/NoiseSignal.h"

#include <gtest/gtest.h>

#include <vector>

namespace kernels = vantor::app::kernels;

namespace
{
using testing_support::noise;
}

// The kernels process in runs of fixed widths with remainders; every count and tap
// count, odd ones included, must give the plain loops' result.
TEST (Kernels, FirBlockIsTheDirectFormSum)
{
    for (const int taps : { 1, 2, 7, 128 })
        for (const int count : { 1, 3, 8, 31, 64, 100, 128, 200 })
        {
            const auto h = noise (taps, 1);
            const auto signal = noise (taps + count, 2);
            const float* x = signal.data() + taps;  // the taps − 1 samples before are the history
            std::vector<float> out ((std::size_t) count);
            kernels::firBlock (h.data(), taps, x, out.data(), count);
            for (int t = 0; t < count; ++t)
            {
                // Summed in double so the reference adds hardly any rounding of its own. With 128
                // taps, t = 0 reaches back to x[-127], which is signal[1].
                double expected = 0.0;
                for (int i = 0; i < taps; ++i)
                    expected += (double) h[(std::size_t) i] * (double) x[t - i];
                ASSERT_NEAR (out[(std::size_t) t], expected, 1e-5) << taps << " taps, count " << count << ", t " << t;
            }
        }
}

TEST (Kernels, AddBlocksAddsEveryBlockToTheOutput)
{
    // With no blocks the output must come back unchanged.
    for (const int blockCount : { 0, 1, 5 })
        for (const int count : { 1, 15, 16, 64, 100, 128 })
        {
            std::vector<std::vector<float>> blocks;
            std::vector<const float*> pointers;
            for (int b = 0; b < blockCount; ++b)
            {
                blocks.push_back (noise (count, 10 + (unsigned) b));
                // Stays valid while blocks grows, because reallocation moves the inner vectors and
                // their buffers stay where they are.
                pointers.push_back (blocks.back().data());
            }
            // Starts as noise rather than zeros, so a kernel that overwrote the output instead of
            // adding would fail.
            auto out = noise (count, 3);
            const auto before = out;
            kernels::addBlocks (out.data(), pointers.data(), blockCount, count);
            for (int t = 0; t < count; ++t)
            {
                float expected = before[(std::size_t) t];
                for (const auto& block : blocks)
                    expected += block[(std::size_t) t];
                ASSERT_NEAR (out[(std::size_t) t], expected, 1e-6f) << blockCount << " blocks, count " << count;
            }
        }
}
