/*
 * Checks without an audio device how the two off flags and the available IRs decide what is heard.
 * monitorMode turns them into a mode, and sendToSound passes the matching impulse, its gain and
 * the bypass to a Sound, here one that records the calls.
 */
#include "app/MonitorRule.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

using vantor::app::MonitorMode;

namespace
{
// Keeps the arguments of the calls in order, so equal indices in impulses and gains belong to the
// same setImpulse call.
struct RecordingSound : vantor::app::Sound
{
    std::vector<std::vector<float>> impulses;
    std::vector<float> gains;
    std::vector<bool> bypasses;

    void setImpulse (std::vector<float> impulse, double sampleRate, float gain) override
    {
        EXPECT_EQ (sampleRate, 48000.0);
        impulses.push_back (std::move (impulse));
        gains.push_back (gain);
    }
    bool commitPending() override { return true; }
    void setBypass (bool b) override { bypasses.push_back (b); }
    vantor::app::AnalysisTap* outputTap() override { return nullptr; }
    vantor::app::AnalysisTap* inputTap() override { return nullptr; }
};

// Each part is one distinct sample, so the impulse sent reveals the choice: 1 is the mix, 2 is A
// and 3 is B, with gains 0.5, 0.6 and 0.7 in that order.
vantor::synth::MixedIrs twoMicrophones()
{
    return { { 1.0f }, { 2.0f }, { 3.0f }, { 0.5f, 0.6f, 0.7f } };
}

// Both parts are empty, so only the mix can be sent, even when one flag is set.
vantor::synth::MixedIrs oneMicrophone()
{
    return { { 1.0f }, {}, {}, { 0.5f, 1.0f, 1.0f } };
}
}

TEST (MonitorRule, FlagsAndPartsChooseWhatIsHeard)
{
    struct Case
    {
        bool aOff, bOff;
        vantor::synth::MixedIrs irs;
        MonitorMode mode;
        float sample, gain;
    };
    // With B off and both parts present, onlyA sends sample 2 at gain 0.6; with empty parts the
    // same flags stay on the mix, sample 1 at gain 0.5. Bypass sends the mix as well.
    for (const auto& c : { Case { false, false, twoMicrophones(), MonitorMode::mix, 1.0f, 0.5f },
                           Case { false, true, twoMicrophones(), MonitorMode::onlyA, 2.0f, 0.6f },
                           Case { true, false, twoMicrophones(), MonitorMode::onlyB, 3.0f, 0.7f },
                           Case { true, true, twoMicrophones(), MonitorMode::bypass, 1.0f, 0.5f },
                           Case { false, true, oneMicrophone(), MonitorMode::mix, 1.0f, 0.5f },
                           Case { true, false, oneMicrophone(), MonitorMode::mix, 1.0f, 0.5f },
                           Case { true, true, oneMicrophone(), MonitorMode::bypass, 1.0f, 0.5f } })
    {
        SCOPED_TRACE (juce::String (int (c.aOff)) + juce::String (int (c.bOff)) + " parts " + juce::String (int (c.irs.a.size())));
        const auto mode = vantor::app::monitorMode (c.aOff, c.bOff, c.irs);
        EXPECT_EQ (mode, c.mode);
        RecordingSound sound;
        vantor::app::sendToSound (sound, c.irs, mode);
        ASSERT_EQ (sound.impulses.size(), 1u);
        EXPECT_EQ (sound.impulses[0], std::vector<float> { c.sample });
        EXPECT_EQ (sound.gains[0], c.gain);
        EXPECT_EQ (sound.bypasses, std::vector<bool> { c.mode == MonitorMode::bypass });
    }
}

TEST (MonitorRule, AnEmptyIrIsNeverSentButTheBypassIsSet)
{
    RecordingSound sound;
    vantor::app::sendToSound (sound, {}, MonitorMode::bypass);
    vantor::app::sendToSound (sound, {}, MonitorMode::mix);
    EXPECT_TRUE (sound.impulses.empty());
    EXPECT_EQ (sound.bypasses, (std::vector<bool> { true, false }));
}
