#include "app/MainComponent.h"
#include "audio/FakeDevice.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

// The two roads of a change through the main component, timed as the user meets them
// (wall clock, message loop included): a preview request of a drag step until its
// curves are handed to the panel, and a final change until its IR is committed in the
// engine. The component runs on a fake sound card whose callback the benchmark drives
// between requests, so that every exchange of IRs has finished its crossfade before
// the next change (the IR is then committed as soon as it arrives, with no wait for
// the 30 Hz timer). Each step moves microphone A to a new place, as a drag does:
// microphone B comes from the render cache.
namespace
{
using Clock = std::chrono::steady_clock;
using vantor::app::MainComponent;

struct RunningMain
{
    RunningMain()
    {
        main = std::make_unique<MainComponent> (false, [this] (juce::AudioDeviceManager& devices) {
            auto type = std::make_unique<testing_support::FakeDeviceType>();
            deviceType = type.get();
            devices.addAudioDeviceType (std::move (type));
        });
        waitUntilIdle();
    }

    void pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil (1); }

    void waitUntilIdle()
    {
        while (main->busy())
            pump();
        for (int i = 0; i < 20; ++i)
            pump();
    }

    // 20 blocks of 256 samples: more than the 50 ms crossfade of an IR exchange.
    void playAudio()
    {
        auto* device = deviceType->lastCreated;
        if (device == nullptr || device->callback == nullptr)
            return;
        juce::AudioBuffer<float> in (2, 256), out (2, 256);
        in.clear();
        for (int i = 0; i < 20; ++i)
            device->callback->audioDeviceIOCallbackWithContext (in.getArrayOfReadPointers(), 2, out.getArrayOfWritePointers(),
                                                                2, 256, {});
    }

    // The next step of a drag of microphone A.
    vantor::State nextStep()
    {
        auto s = vantor::defaultState();
        s.micA.x = -0.5 + 0.004 * double (step++ % 200);
        return s;
    }

    // Times from the request to the moment its result has replaced the shown IRs (the
    // curves went to the panel and the IR to the engine in the same message).
    double timeRequest (bool preview)
    {
        const auto s = nextStep();
        const float* shown = main->currentIrs().mix.data();
        const auto start = Clock::now();
        if (preview)
            main->render (s, true);
        else
            main->applyState (s);
        while (main->currentIrs().mix.data() == shown)
            pump();
        return std::chrono::duration<double> (Clock::now() - start).count();
    }

    juce::ScopedJuceInitialiser_GUI gui;
    testing_support::FakeDeviceType* deviceType = nullptr;
    std::unique_ptr<MainComponent> main;
    int step = 0;
};

void PreviewRequestToCurvesOnThePanel (benchmark::State& state)
{
    RunningMain m;
    for (auto _ : state)
    {
        state.SetIterationTime (m.timeRequest (true));
        m.waitUntilIdle();
    }
}
BENCHMARK (PreviewRequestToCurvesOnThePanel)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (30);

void FinalChangeToIrCommittedInTheEngine (benchmark::State& state)
{
    RunningMain m;
    for (auto _ : state)
    {
        m.playAudio();
        state.SetIterationTime (m.timeRequest (false));
        // The exchange was requested at once: nothing stays pending for the timer.
        if (! const_cast<vantor::app::Engine&> (m.main->audioEngine()).commitPending())
            state.SkipWithError ("the IR stayed pending");
        m.waitUntilIdle();
    }
}
BENCHMARK (FinalChangeToIrCommittedInTheEngine)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (30);
}
