#pragma once

// Main components on fake audio devices, in a temporary home with its own temporary
// folder, and the message loop to wait for their renders in.

#include "app/MainComponent.h"
#include "app/RenderJob.h"
#include "audio/FakeDevice.h"
#include "support/MessageLoop.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolders.h"
#include "synth/DisplayCurves.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace main_testing
{
using vantor::State;
using vantor::app::MainComponent;

// How long a render or place search may take before a test gives up (jobLimitMs),
// and how long an output may take to be found lost or to open and start again
// (deviceLimitMs; about 1 s on its own): both take several times longer under a
// sanitizer, more so beside other tests.
#ifdef LOFTWRIGHT_SANITIZED
inline constexpr int jobLimitMs = 480000;
inline constexpr int deviceLimitMs = 20000;
#else
inline constexpr int jobLimitMs = 60000;
inline constexpr int deviceLimitMs = 5000;
#endif

// Runs the message loop until done() or the limit has passed; false on the limit.
inline bool pumpUntil (const std::function<bool()>& done, int limitMs = jobLimitMs)
{
    return testing_support::pumpUntil (done, limitMs);
}

using testing_support::pumpFor;

// The modal alert the component opened, closed; its title and message.
inline std::optional<std::pair<juce::String, juce::String>> takeAlert()
{
    pumpFor (20);
    auto* alert = dynamic_cast<juce::AlertWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
    if (alert == nullptr)
        return std::nullopt;
    auto result = std::make_pair (alert->getName(), alert->getDescription());
    alert->exitModalState (0);
    pumpFor (20);
    return result;
}

// Every queued job has run and its posted results have been handled, including the
// render that a found place starts.
inline bool settle (const MainComponent& main)
{
    do
    {
        if (! pumpUntil ([&main] { return ! main.busy(); }))
            return false;
        pumpFor (30);
    } while (main.busy());
    return true;
}

// The response curve the panel shows for a render of that State at that length.
inline std::vector<float> curveOf (const State& s, unsigned long points = vantor::app::fullPoints)
{
    vantor::synth::PairRenderer renderer;
    const auto output = vantor::app::renderState (renderer, s, points, {});
    return vantor::irDisplayCurve (vantor::app::quantisedAs24Bit (output->irs.mix), s.eq);
}

// A key press with the modifiers given (juce::ModifierKeys flags).
inline juce::KeyPress key (int code, int mods = 0)
{
    return juce::KeyPress (code, juce::ModifierKeys (mods), 0);
}

// The Default setting with microphone A moved: a new geometry that renders anew.
inline State movedDefault (double x)
{
    auto s = vantor::defaultState();
    s.micA.x = x;
    return s;
}

class MainFixture : public ::testing::Test
{
protected:
    MainFixture()
    {
        std::filesystem::create_directories (tmp());
        tmpFolder.emplace ("TMPDIR", tmp().string());
    }

    std::filesystem::path tmp() const { return home.root() / "tmp"; }

    // The device types the component's device manager gets: only fake ones.
    MainComponent::DeviceTypes fakeDevices()
    {
        return [this] (juce::AudioDeviceManager& devices) {
            auto type = std::make_unique<testing_support::FakeDeviceType>();
            deviceType = type.get();
            devices.addAudioDeviceType (std::move (type));
        };
    }

    std::unique_ptr<MainComponent> make (bool standalone = false)
    {
        return std::make_unique<MainComponent> (standalone, fakeDevices());
    }

    juce::ScopedJuceInitialiser_GUI gui;
    testing_support::TempHome home;
    testing_support::FakeDeviceType* deviceType = nullptr; // owned by the latest component's device manager
    std::optional<testing_support::ScopedEnvironment> tmpFolder;
};
}
