#include "audio/Convolver.h"
#include "audio/Engine.h"
#include "audio/FftBlock.h"
#include "audio/FftWisdom.h"

#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <fftw3.h>

#include <mutex>
#include <vector>

using vantor::app::Convolver;
using vantor::app::FftBlock;
using vantor::app::FftWisdom;

namespace
{
void forgetWisdom()
{
    const std::lock_guard<std::mutex> lock (FftBlock::plannerMutex());
    fftwf_forget_wisdom();
}
}

// Device starts while the wisdom is being measured: each preparation plans under the
// same planner lock as the measuring thread, is not kept waiting for the whole
// measuring, and convolves exactly. Run under ThreadSanitizer as well.
TEST (FftWisdomThreaded, ConvolverPreparedWhileMeasuringIsExact)
{
    testing_support::TempHome home;
    forgetWisdom();
    FftWisdom wisdom (home.root() / "wisdom", vantor::app::Engine::transformSizes());

    std::vector<float> ir (6000, 0.0f);
    ir[4321] = 0.5f;
    std::vector<float> x (6000, 0.0f), y (6000);
    x[7] = 1.0f;
    int preparedWhileMeasuring = 0;
    do
    {
        Convolver conv;
        conv.loudnessOn = false;
        ASSERT_TRUE (conv.prepare (128, 6000, 1, 1));
        const float* p = ir.data();
        ASSERT_TRUE (conv.loadImpulse (&p, 1, (int) ir.size(), conv.sampleRate));
        const float* in = x.data();
        float* out = y.data();
        ASSERT_TRUE (conv.process (&in, &out, 1, (int) x.size()));
        for (int i = 1; i < (int) y.size(); ++i)  // sample 0 is the crossfade's first, at weight 0
            ASSERT_NEAR (y[(std::size_t) i], i == 7 + 4321 ? 0.5f : 0.0f, 1e-6f) << i;
        if (! wisdom.isDone())
            ++preparedWhileMeasuring;
    } while (! wisdom.isDone());
    EXPECT_EQ (wisdom.outcome(), FftWisdom::Outcome::saved);
    // Ten plans are measured, each taking the planner for a tenth of a second or more;
    // a preparation waits for one of them at most, not for all.
    EXPECT_GT (preparedWhileMeasuring, 0);
}

TEST (FftWisdomThreaded, DestroyedBeforeTheEndItStopsWithoutWriting)
{
    testing_support::TempHome home;
    const auto file = home.root() / "wisdom";
    forgetWisdom();
    {
        FftWisdom wisdom (file, vantor::app::Engine::transformSizes());
    }
    EXPECT_FALSE (std::filesystem::exists (file));
}
