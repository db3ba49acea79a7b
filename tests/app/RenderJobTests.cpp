#include "app/RenderJob.h"

#include "presets/PresetText.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>

using namespace vantor::app;

TEST (RenderJob, AResultIsShownOnlyWhileItIsNotStale)
{
    struct Case
    {
        bool preview;
        int result, current, shown;
        bool showsIt;
    };
    for (const auto& c : { Case { false, 5, 5, 4, true },  // the newest request
                           Case { false, 4, 5, 3, false }, // a newer request exists
                           Case { false, 4, 5, 4, false }, // a newer preview was asked for meanwhile
                           Case { true, 4, 6, 3, true },   // a preview newer than what is shown
                           Case { true, 4, 6, 5, false },  // a later final result is already shown
                           Case { true, 4, 6, 4, false } })
    {
        SCOPED_TRACE (juce::String (int (c.preview)) + " " + juce::String (c.result));
        EXPECT_EQ (showsResult (c.preview, c.result, c.current, c.shown), c.showsIt);
    }
}

TEST (RenderJob, TheDisplayCopyIsWhatTheTwentyFourBitFileHolds)
{
    const float step = 1.0f / 8388608.0f;
    const auto q = quantisedAs24Bit ({ 1.0f, -1.5f, 0.25f, 1.5f * step, -1.5f * step, 0.4f * step,
                                       std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() });
    EXPECT_EQ (q[0], 1.0f - step);
    EXPECT_EQ (q[1], -1.0f);
    EXPECT_EQ (q[2], 0.25f);
    EXPECT_EQ (q[3], 2.0f * step);  // halves away from zero
    EXPECT_EQ (q[4], -2.0f * step);
    EXPECT_EQ (q[5], 0.0f);
    EXPECT_EQ (q[6], 0.0f);          // written as 0
    EXPECT_EQ (q[7], 0.0f);
}

TEST (RenderJob, TheEqIsSetAsideForTheComparisonOfPreviews)
{
    auto s = vantor::defaultState();
    s.eq.on = true;
    s.eq.bells[2].db = 3.0;
    auto t = s;
    t.eq.lowPassHz = 9000.0;
    EXPECT_EQ (withoutEq (s), withoutEq (t));
    EXPECT_EQ (withoutEq (s).eq, vantor::EqBlock {});
    t.blend = 0.9;
    EXPECT_NE (withoutEq (s), withoutEq (t));
}

TEST (RenderJobThreaded, RendersTheMixAndItsWavFile)
{
    vantor::synth::PairRenderer renderer;
    const vantor::WavMetadata metadata { "Name", "Tallowmere", "Bass Loftwright 0.6.2", "link", "text" };
    const auto output = renderState (renderer, vantor::defaultState(), shortPoints, metadata);
    ASSERT_TRUE (output.has_value());
    ASSERT_FALSE (output->irs.mix.empty());
    EXPECT_EQ (output->irs.a.size(), output->irs.mix.size());

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (new juce::MemoryInputStream (output->wav.data(), output->wav.size(), false), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->sampleRate, 48000.0);
    EXPECT_EQ (reader->bitsPerSample, 24u);
    EXPECT_EQ (reader->numChannels, 1u);
    EXPECT_EQ (reader->lengthInSamples, juce::int64 (output->irs.mix.size()));
    EXPECT_EQ (reader->metadataValues["INAM"], "Name");
}

TEST (RenderJobThreaded, AFailedRenderIsNoResult)
{
    vantor::synth::PairRenderer renderer;
    EXPECT_FALSE (renderState (renderer, vantor::defaultState(), 1ul << 63, {}).has_value());
    // The renderer still works afterwards.
    EXPECT_TRUE (renderState (renderer, vantor::defaultState(), 1024, {}).has_value());
}

TEST (RenderJobThreaded, ShutDownWaitsForTheRunningJobHoweverLong)
{
    juce::ThreadPool pool (1);
    std::atomic<bool> started { false }, finished { false }, queuedRan { false };
    pool.addJob ([&] {
        started = true;
        juce::Thread::sleep (2600); // longer than any fixed wait would allow
        finished = true;
    });
    pool.addJob ([&] { queuedRan = true; });
    while (! started)
        juce::Thread::sleep (1);
    finishJobs (pool);
    EXPECT_TRUE (finished);
    EXPECT_EQ (pool.getNumJobs(), 0);
    EXPECT_FALSE (queuedRan); // the job that had not started was dropped
}
