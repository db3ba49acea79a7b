#include "app/Stills.h"

#include "synth/CabinetDefinitions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <mutex>
#include <set>
#include <thread>

using namespace vantor::app;

// The place search reports from its worker threads; the screenshot mode marks what
// it reported on the panel on its own thread: the same places, each with its best
// score, and the place it found.
TEST (StillsThreaded, EveryReportedPlaceIsMarkedOnTheCallingThread)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const auto& definitions = vantor::synth::loadDefinitions();
    const auto sample = vantor::defaultState();

    std::mutex lock;
    std::map<std::pair<float, float>, float> reported;
    const auto expected = vantor::synth::quietPlaceForB (
        definitions, sample, 8192,
        [&] (const vantor::synth::Place& p, double score) {
            const std::scoped_lock hold (lock);
            auto& best = reported.try_emplace ({ float (p.x), float (p.y) }, -1e30f).first->second;
            best = std::max (best, float (score));
        },
        false);
    ASSERT_FALSE (reported.empty());

    vantor::CabPicker picker;
    picker.setCatalogue (&vantor::panelCatalogue());
    picker.setSize (960, 446);
    // Every mark asks for a repaint: the threads the panel was touched on.
    std::set<std::thread::id> touchedOn;
    picker.panel.repaint = [&] {
        const std::scoped_lock hold (lock);
        touchedOn.insert (std::this_thread::get_id());
    };
    const auto found = stills::markPlacesFound (picker, definitions, sample);
    EXPECT_EQ (found, expected);
    EXPECT_EQ (touchedOn, std::set<std::thread::id> { std::this_thread::get_id() });

    const auto& marks = picker.panel.marks;
    ASSERT_EQ (marks.size(), reported.size());
    for (const auto& m : marks)
    {
        const auto it = reported.find ({ m.x, m.y });
        ASSERT_NE (it, reported.end()) << m.x << ", " << m.y;
        EXPECT_EQ (m.score, it->second);
    }
    EXPECT_FALSE (picker.panel.marksHold);
    EXPECT_EQ (picker.panel.marksFadeStart, -1.0);
    EXPECT_EQ (picker.panel.marksAlpha, 1.0f);
}

// Noise through a plain impulse of height g: the output spectrum lies 20 log10(5 g) dB
// above the input's (the output is played at 0.25, the input at 0.05).
TEST (StillsThreaded, TheNoiseSpectraAreTheMixsGainApart)
{
    for (const float height : { 1.0f, 0.5f })
    {
        std::vector<float> impulse (16384, 0.0f);
        impulse[0] = height;
        const auto [output, input] = stills::noiseSpectra (impulse);
        ASSERT_EQ (output.size(), 360u);
        ASSERT_EQ (input.size(), 360u);
        const float expected = 20.0f * std::log10 (5.0f * height);
        for (std::size_t k = 0; k < 360; ++k)
        {
            ASSERT_GT (input[k], -150.0f) << k;
            EXPECT_NEAR (output[k] - input[k], expected, 0.05f) << k;
        }
    }
}
