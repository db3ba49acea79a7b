#include "app/MainComponent.h"
#include "audio/FakeDevice.h"
#include "presets/PresetText.h"
#include "support/TempFolders.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

// What the user presets folder costs the message thread: an edit of the setting, a
// step to the previous preset with the keyboard (from Default that is the last user
// preset, so the steps walk through the user presets) and the main component's start,
// each timed from the call until it returns; the render each one queues runs outside
// the timing. The folder holds 0, 2,000 or 5,000 small presets, or 300 of 1 MiB each.
namespace
{
using Clock = std::chrono::steady_clock;
using vantor::app::MainComponent;

struct Library
{
    int count;
    std::size_t bytes; // each file padded to about this size; 0: as saved
};

// A temporary home whose presets folder holds the library.
struct PresetHome
{
    explicit PresetHome (Library library)
    {
        const auto folder = testing_support::fs::path (vantor::app::userPresetsFolder().getFullPathName().toStdString());
        for (int i = 0; i < library.count; ++i)
        {
            auto s = vantor::defaultState();
            s.blend = double (i % 100) / 100.0;
            auto text = "name = \"Preset " + std::to_string (i) + "\"\n" + vantor::stateToToml (s);
            // Comment lines make up the size; the text still loads.
            while (text.size() + 64 <= library.bytes)
                text += "# " + std::string (61, '-') + "\n";
            testing_support::writeFile (folder / ("preset-" + std::to_string (i) + ".toml"), text);
        }
        // The files of a real library are older than the few seconds in which a change
        // might not show in their times.
        if (library.count > 0)
            std::this_thread::sleep_for (std::chrono::milliseconds (2100));
    }

    testing_support::TempHome home;
};

// The application's main component over a fake sound card.
std::unique_ptr<MainComponent> startMain()
{
    return std::make_unique<MainComponent> (false, [] (juce::AudioDeviceManager& devices) {
        devices.addAudioDeviceType (std::make_unique<testing_support::FakeDeviceType>());
    });
}

void waitUntilIdle (const MainComponent& main)
{
    while (main.busy())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
}

template <typename Action>
double secondsFor (Action&& action)
{
    const auto start = Clock::now();
    action();
    return std::chrono::duration<double> (Clock::now() - start).count();
}

struct RunningMain
{
    explicit RunningMain (Library library) : presets (library), main (startMain()) { waitUntilIdle (*main); }

    // The action's time; the render it queued finishes outside it.
    template <typename Action>
    double timed (Action&& action)
    {
        const auto seconds = secondsFor (action);
        waitUntilIdle (*main);
        return seconds;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    PresetHome presets;
    std::unique_ptr<MainComponent> main;
};

Library libraryOf (const benchmark::State& state)
{
    return { int (state.range (0)), std::size_t (state.range (1)) };
}

void EditWithUserPresets (benchmark::State& state)
{
    RunningMain m (libraryOf (state));
    int step = 0;
    for (auto _ : state)
    {
        auto s = m.main->currentState();
        s.micA.x = -0.5 + 0.004 * double (step++ % 200);
        state.SetIterationTime (m.timed ([&] { m.main->applyState (s); }));
    }
}

void PresetStepWithUserPresets (benchmark::State& state)
{
    RunningMain m (libraryOf (state));
    const juce::KeyPress previous (juce::KeyPress::leftKey);
    for (auto _ : state)
        state.SetIterationTime (m.timed ([&] { m.main->keyPressed (previous); }));
}

void StartWithUserPresets (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    PresetHome presets (libraryOf (state));
    for (auto _ : state)
    {
        std::unique_ptr<MainComponent> main;
        state.SetIterationTime (secondsFor ([&] { main = startMain(); }));
        waitUntilIdle (*main);
    }
}

void libraries (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "presets", "bytes" });
    b->Args ({ 0, 0 })->Args ({ 2000, 0 })->Args ({ 5000, 0 })->Args ({ 300, 1 << 20 });
}

BENCHMARK (EditWithUserPresets)->Apply (libraries)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (20);
BENCHMARK (PresetStepWithUserPresets)->Apply (libraries)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (10);
BENCHMARK (StartWithUserPresets)->Apply (libraries)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (3);
}
