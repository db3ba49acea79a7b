#include "audio/Convolver.h"
#include "audio/Engine.h"
#include "audio/FftWisdom.h"

#include "ForgetWisdom.h"

#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <vector>

using vantor::app::Convolver;
using vantor::app::FftWisdom;
using fft_testing::forgetWisdom;

// Device starts while the wisdom is being measured: each preparation plans under the
// same planner lock as the measuring thread and convolves exactly. Run under
// ThreadSanitizer as well.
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
        if (! wisdom.isDone())
            ++preparedWhileMeasuring;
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
    } while (! wisdom.isDone());
    EXPECT_EQ (wisdom.outcome(), FftWisdom::Outcome::saved);
    // At least the first preparation began while sizes were still being measured
    // (how far it got before the measuring ended depends on the machine's load).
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
