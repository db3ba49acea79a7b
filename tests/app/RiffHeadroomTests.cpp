// The built-in riffs as the device hears them: through the Default setting and every
// built-in preset, in every monitor mode, at the common device rates. The output is
// computed offline the way the engine makes it (the riff as the transport resamples
// it, convolved with the IR the convolver prepares from what the monitor rule hands
// the engine) and must stay 1 dB below full scale, where no interface clips it. Each
// test reports the worst peak of every riff and where it occurs.

#include "EngineDrive.h"
#include "OverlapSave.h"
#include "app/MonitorRule.h"
#include "app/RenderJob.h"
#include "app/Riffs.h"
#include "audio/Convolver.h"
#include "audio/Engine.h"
#include "presets/PresetStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

using namespace vantor::app;
using main_testing::OverlapSave;

namespace
{
const float ceiling = std::pow (10.0f, -1.0f / 20.0f);

// One IR as the engine is handed it: a setting in one monitor mode.
struct Handed
{
    std::string where;
    std::vector<float> ir;
    double rate = 0.0;
    float level = 0.0f;
};

struct HandedRecorder : Sound
{
    std::vector<Handed> handed;
    void setImpulse (std::vector<float> impulse, double sampleRate, float gain) override
    {
        handed.push_back ({ {}, std::move (impulse), sampleRate, gain });
    }
    bool commitPending() override { return true; }
    void setBypass (bool) override {}
    AnalysisTap* outputTap() override { return nullptr; }
    AnalysisTap* inputTap() override { return nullptr; }
};

const char* modeName (MonitorMode mode)
{
    return mode == MonitorMode::onlyA ? "A" : mode == MonitorMode::onlyB ? "B" : "A+B";
}

// A setting's IRs as the app renders its final result.
std::optional<vantor::synth::MixedIrs> finalRender (const vantor::State& state)
{
    vantor::synth::PairRenderer renderer;
    auto output = renderState (renderer, state, fullPoints, {});
    if (! output)
        return std::nullopt;
    return std::move (output->irs);
}

// What the engine is handed in each monitor mode the render offers: one microphone
// alone only where both have parts.
std::vector<Handed> handedFor (const vantor::synth::MixedIrs& irs, const std::string& name)
{
    std::vector<MonitorMode> modes;
    for (const auto& [aOff, bOff] : { std::pair { false, false }, { false, true }, { true, false } })
        if (const auto mode = monitorMode (aOff, bOff, irs); std::find (modes.begin(), modes.end(), mode) == modes.end())
            modes.push_back (mode);
    HandedRecorder recorder;
    for (const auto mode : modes)
    {
        sendToSound (recorder, irs, mode);
        recorder.handed.back().where = name + ", " + modeName (mode);
    }
    return recorder.handed;
}

const std::vector<std::string> presetStyles { "Blues", "Metal", "Punk", "Rock" };

struct Group
{
    int settings = 0;
    std::vector<Handed> handed;
};

// The Default setting, or the built-in presets of one style: each group renders only
// its own settings, once, and ctest runs the groups side by side.
Group groupOf (const std::string& name)
{
    Group group;
    auto add = [&group] (const vantor::State& state, const std::string& where) {
        if (const auto irs = finalRender (state))
        {
            const auto handed = handedFor (*irs, where);
            group.handed.insert (group.handed.end(), handed.begin(), handed.end());
            ++group.settings;
        }
    };
    if (name == "Default")
        add (vantor::defaultState(), "Default");
    for (const auto& preset : builtInPresets())
        if (preset.style.toStdString() == name)
            if (const auto state = parseAndValidate (preset.text.toStdString()))
                add (*state, preset.name.toStdString());
    return group;
}

// The IR as the engine's convolver prepares it at the device rate: resampled,
// loudness-matched and scaled by the level. An unprepared convolver keeps it pending.
std::vector<float> preparedAt (double deviceRate, const Handed& handed)
{
    Convolver convolver;
    convolver.sampleRate = deviceRate;
    convolver.loudnessOn = true;
    const float* channels[] = { handed.ir.data() };
    if (! convolver.loadImpulse (channels, 1, (int) handed.ir.size(), handed.rate, handed.level))
        return {};
    return convolver.pendingImpulse()[0];
}

// The riff as the transport plays it from the start: long enough that after the IR's
// length and the resampler's start (1024 samples are ample) one whole loop follows,
// its wrap-around included.
std::vector<float> riffStream (int riff, double deviceRate, int longestIr)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (riffFile (riff)));
    if (reader == nullptr)
        return {};
    const auto loop = (int) std::ceil ((double) reader->lengthInSamples * deviceRate / reader->sampleRate);
    const auto x = main_testing::riffAtDeviceRate (riffFile (riff), deviceRate, longestIr + 1024 + loop);
    return { x.begin(), x.end() };
}

std::string dbfs (float peak)
{
    char text[32];
    std::snprintf (text, sizeof text, "%+.2f dBFS", 20.0 * std::log10 (peak));
    return text;
}

class RiffHeadroom : public ::testing::TestWithParam<std::string>
{
};
}

TEST (RiffHeadroomGroups, HoldEveryBuiltInPreset)
{
    const auto& presets = builtInPresets();
    EXPECT_EQ (presets.size(), 40u);
    for (const auto& preset : presets)
    {
        SCOPED_TRACE (preset.name);
        EXPECT_NE (std::find (presetStyles.begin(), presetStyles.end(), preset.style.toStdString()), presetStyles.end());
        EXPECT_TRUE (parseAndValidate (preset.text.toStdString()));
    }
}

TEST_P (RiffHeadroom, EveryProcessedPeakIsAtMostMinusOneDbfs)
{
    const auto group = groupOf (GetParam());
    ASSERT_EQ (group.settings, GetParam() == "Default" ? 1 : 10);
    const auto& handed = group.handed;

    struct Worst
    {
        float peak = 0.0f;
        std::string where;
        int over = 0;
    };
    std::vector<Worst> worst (riffs.size());
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        std::vector<std::vector<float>> prepared;
        int longest = 0;
        for (const auto& h : handed)
        {
            prepared.push_back (preparedAt (rate, h));
            ASSERT_FALSE (prepared.back().empty()) << h.where;
            longest = std::max (longest, (int) prepared.back().size());
        }
        OverlapSave convolution (longest);
        std::vector<OverlapSave::Spectrum> irs;
        for (const auto& ir : prepared)
            irs.push_back (convolution.irSpectrum (ir));

        for (std::size_t riff = 0; riff < riffs.size(); ++riff)
        {
            const auto x = riffStream ((int) riff, rate, longest);
            ASSERT_FALSE (x.empty()) << riffs[riff].file;
            const auto blocks = convolution.signalBlocks (x);
            auto& w = worst[riff];
            for (std::size_t i = 0; i < irs.size(); ++i)
            {
                const float peak = convolution.peak (blocks, irs[i], x.size());
                w.over += peak > ceiling ? 1 : 0;
                if (peak > w.peak)
                {
                    w.peak = peak;
                    w.where = handed[i].where + ", " + std::to_string ((int) rate) + " Hz";
                }
            }
        }
    }

    for (std::size_t riff = 0; riff < riffs.size(); ++riff)
    {
        const auto summary = dbfs (worst[riff].peak) + " (" + worst[riff].where + ")";
        RecordProperty (riffs[riff].file, summary);
        std::printf ("%s: worst peak %s\n", riffs[riff].file, summary.c_str());
        EXPECT_LE (worst[riff].peak, ceiling) << riffs[riff].file << ": worst peak " << summary << "; " << worst[riff].over
                                              << " of " << 3 * handed.size() << " setting, mode and rate combinations above -1 dBFS";
    }
}

INSTANTIATE_TEST_SUITE_P (BuiltInSettings, RiffHeadroom, ::testing::Values ("Default", "Blues", "Metal", "Punk", "Rock"),
                          [] (const auto& info) { return info.param; });

// The offline output is what the engine plays: a riff through a fake device at a
// rate where both the riff and the IR are resampled, with a level that is not 1
// (an EQ boost) on microphone B alone, matches sample for sample once the new IR
// has faded in.
TEST (RiffHeadroomOffline, IsWhatTheEnginePlays)
{
    const double rate = 96000.0;
    const int riff = 4;
    auto state = vantor::defaultState();
    state.eq.on = true;
    state.eq.bells[0].db = 6.0;
    const auto irs = finalRender (state);
    ASSERT_TRUE (irs);
    HandedRecorder recorder;
    sendToSound (recorder, *irs, MonitorMode::onlyB);
    ASSERT_EQ (recorder.handed.size(), 1u);
    ASSERT_NE (recorder.handed[0].level, 1.0f);

    const auto ir = preparedAt (rate, recorder.handed[0]);
    OverlapSave convolution ((int) ir.size());
    const auto x = riffStream (riff, rate, (int) ir.size());
    const auto blocks = convolution.signalBlocks (x);
    const auto h = convolution.irSpectrum (ir);
    std::vector<float> expected (x.size());
    convolution.convolve (blocks, h, expected);

    Engine engine;
    testing_support::FakeDevice device (rate, main_testing::deviceBlock);
    device.start (&engine);
    sendToSound (engine, *irs, MonitorMode::onlyB);
    ASSERT_TRUE (engine.loadFile (riffFile (riff)));
    engine.setPlaying (true);
    const auto heard = main_testing::runDevice (device, (int) x.size() / main_testing::deviceBlock + 1);

    const auto faded = (std::size_t) std::lround (0.05 * rate);
    float difference = 0.0f, enginePeak = 0.0f, offlinePeak = 0.0f;
    for (std::size_t t = faded; t < x.size(); ++t)
    {
        difference = std::max (difference, std::abs (heard[t] - expected[t]));
        enginePeak = std::max (enginePeak, std::abs (heard[t]));
        offlinePeak = std::max (offlinePeak, std::abs (expected[t]));
    }
    EXPECT_GT (offlinePeak, 0.1f);
    EXPECT_LT (difference, 1e-4f);
    EXPECT_NEAR (enginePeak, offlinePeak, 1e-4f);
}
