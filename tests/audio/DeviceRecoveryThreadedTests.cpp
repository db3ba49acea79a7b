// A device that stops by itself is closed, looked for on a thread of its own and opened
// again as it was, on fake devices and a clock the test moves.
#include "audio/DeviceRecovery.h"

#include "audio/FakeDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using vantor::app::DeviceRecovery;
using Change = DeviceRecovery::Change;
using testing_support::FakeDevice;
using testing_support::FakeDeviceType;

namespace
{
// Says whether the device is listed, as the test sets it, and counts the looks.
struct TestLookout : DeviceRecovery::Lookout
{
    bool listed (const DeviceRecovery::Wanted& w) override
    {
        lastType = w.type;
        lastOutput = w.output;
        ++looks;
        return present.load();
    }
    std::atomic<bool> present { false };
    std::atomic<int> looks { 0 };
    juce::String lastType, lastOutput; // read after the look is done
};

struct DeviceRecoveryThreaded : testing::Test
{
    DeviceRecoveryThreaded()
    {
        auto fake = std::make_unique<FakeDeviceType>();
        type = fake.get();
        devices.addAudioDeviceType (std::move (fake));
        devices.setCurrentAudioDeviceType ("Fake", true);
        auto watch = std::make_unique<TestLookout>();
        lookout = watch.get();
        recovery = std::make_unique<DeviceRecovery> (devices, [this] { return callbacks.load(); }, std::move (watch));
    }

    // Opens the fake output, which then calls back over a few ticks, as a device that
    // runs does.
    void openFakeOut()
    {
        auto setup = devices.getAudioDeviceSetup();
        setup.outputDeviceName = "Fake Out";
        setup.bufferSize = 256;
        ASSERT_EQ (devices.setAudioDeviceSetup (setup, true), "");
        runTicks (3);
    }

    // Ticks 0.1 s apart, each after callbacks.
    void runTicks (int ticks)
    {
        for (int i = 0; i < ticks; ++i)
        {
            callbacks += 10;
            now += 0.1;
            ASSERT_EQ (recovery->follow (now), Change::none);
        }
    }

    // The ticks at one moment until a change, or until the look they start has been
    // answered and its answer taken in.
    Change tickWhileLooking()
    {
        const int before = lookout->looks.load();
        for (int i = 0; i < 5000; ++i)
        {
            if (const auto change = recovery->follow (now); change != Change::none)
                return change;
            if (lookout->looks.load() > before && ! recovery->lookUnderWay())
                return Change::none;
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
        ADD_FAILURE() << "the look was not answered";
        return Change::none;
    }

    // A tick, and another once a stopped device has been quiet long enough to count
    // as lost.
    Change quietTicks()
    {
        recovery->follow (now);
        now += DeviceRecovery::quietBeforeLoss;
        return recovery->follow (now);
    }

    juce::ScopedJuceInitialiser_GUI gui;
    juce::AudioDeviceManager devices;
    FakeDeviceType* type = nullptr;
    TestLookout* lookout = nullptr;
    std::unique_ptr<DeviceRecovery> recovery;
    double now = 100.0;
    std::atomic<std::uint64_t> callbacks { 0 }; // the device's callbacks, as the engine counts them
};
}

TEST_F (DeviceRecoveryThreaded, ADeviceThatStopsByItselfIsClosedAndOpenedAgainWhenListed)
{
    // A JACK device closes itself when its server ends, and is lost at once; an
    // unplugged card only stops, and is lost once its callbacks have stood still.
    for (const bool closes : { true, false })
    {
        SCOPED_TRACE (closes ? "closes itself" : "stops");
        openFakeOut();
        auto* first = type->lastCreated;
        const int createdBefore = type->created;
        const auto chosen = devices.createStateXml();
        ASSERT_NE (chosen, nullptr);

        if (closes)
        {
            first->close();
            EXPECT_EQ (recovery->follow (now), Change::lost);
        }
        else
        {
            first->failByItself();
            EXPECT_EQ (recovery->follow (now), Change::none);
            now += DeviceRecovery::quietBeforeLoss / 2;
            EXPECT_EQ (recovery->follow (now), Change::none) << "not quiet for long enough";
            now += DeviceRecovery::quietBeforeLoss / 2;
            EXPECT_EQ (recovery->follow (now), Change::lost);
        }
        EXPECT_EQ (devices.getCurrentAudioDevice(), nullptr);
        ASSERT_NE (recovery->lostDevice(), nullptr);
        EXPECT_EQ (recovery->lostDevice()->output, "Fake Out");
        EXPECT_TRUE (devices.createStateXml()->isEquivalentTo (chosen.get(), false)) << "the user's choice is kept";

        // Not listed: the first look comes at once, the next after the interval.
        type->listed = false;
        EXPECT_EQ (tickWhileLooking(), Change::none);
        EXPECT_EQ (lookout->looks.load(), 1);
        EXPECT_EQ (lookout->lastType, "Fake");
        EXPECT_EQ (lookout->lastOutput, "Fake Out");
        now += DeviceRecovery::lookInterval / 2;
        EXPECT_EQ (recovery->follow (now), Change::none);
        EXPECT_EQ (lookout->looks.load(), 1);
        EXPECT_EQ (devices.getCurrentAudioDevice(), nullptr);

        // Listed again: the next look opens it as it was.
        type->listed = true;
        lookout->present = true;
        now += DeviceRecovery::lookInterval;
        EXPECT_EQ (tickWhileLooking(), Change::back);
        auto* device = devices.getCurrentAudioDevice();
        ASSERT_NE (device, nullptr);
        EXPECT_EQ (type->created, createdBefore + 1);
        EXPECT_TRUE (device->isPlaying());
        EXPECT_EQ (device->getName(), "Fake Out");
        EXPECT_EQ (device->getCurrentBufferSizeSamples(), 256);
        EXPECT_EQ (recovery->lostDevice(), nullptr);
        EXPECT_TRUE (devices.createStateXml()->isEquivalentTo (chosen.get(), false));
        lookout->present = false;
        lookout->looks = 0;
        runTicks (3);
    }
}

TEST_F (DeviceRecoveryThreaded, ALookThatFindsTheDeviceButCannotOpenItLooksAgainLater)
{
    openFakeOut();
    type->lastCreated->close();
    ASSERT_EQ (recovery->follow (now), Change::lost);

    // Listed, but the card is still busy: the look ends without it.
    lookout->present = true;
    type->refusal = "busy";
    EXPECT_EQ (tickWhileLooking(), Change::none);
    EXPECT_EQ (devices.getCurrentAudioDevice(), nullptr);
    EXPECT_NE (recovery->lostDevice(), nullptr);

    type->refusal = {};
    EXPECT_EQ (recovery->follow (now), Change::none) << "no second look before the interval";
    EXPECT_EQ (lookout->looks.load(), 1);
    now += DeviceRecovery::lookInterval;
    EXPECT_EQ (tickWhileLooking(), Change::back);
}

TEST_F (DeviceRecoveryThreaded, AChoiceInTheAudioSettingsEndsTheLook)
{
    struct Case
    {
        const char* name;
        juce::String output; // what the user chooses while the device is away
        bool opens;
    };
    for (const auto& c : { Case { "the same device, which opens at once", "Fake Out", true },
                           Case { "no device", {}, false } })
    {
        SCOPED_TRACE (c.name);
        openFakeOut();
        type->lastCreated->close();
        ASSERT_EQ (recovery->follow (now), Change::lost);

        auto setup = devices.getAudioDeviceSetup();
        setup.outputDeviceName = c.output;
        devices.setAudioDeviceSetup (setup, true);
        EXPECT_EQ (devices.getCurrentAudioDevice() != nullptr, c.opens);

        lookout->present = true;
        now += DeviceRecovery::lookInterval;
        EXPECT_EQ (quietTicks(), Change::none);
        EXPECT_EQ (recovery->lostDevice(), nullptr);
        EXPECT_EQ (lookout->looks.load(), 0);
        lookout->present = false;
    }
}

// The framework's ALSA device says it no longer plays after any underrun, and goes on.
TEST_F (DeviceRecoveryThreaded, ADeviceThatSaysItStoppedButStillCallsBackIsKept)
{
    openFakeOut();
    auto* device = devices.getCurrentAudioDevice();
    type->lastCreated->failByItself();
    for (int i = 0; i < 10; ++i)
    {
        ++callbacks;
        now += DeviceRecovery::quietBeforeLoss / 2;
        EXPECT_EQ (recovery->follow (now), Change::none);
    }
    EXPECT_EQ (devices.getCurrentAudioDevice(), device);
    EXPECT_EQ (recovery->lostDevice(), nullptr);
}

// A card that underran before the first tick says from the start that it no longer
// plays; it runs all the same, and is lost once its callbacks stand still.
TEST_F (DeviceRecoveryThreaded, ADeviceThatSaidItStoppedFromItsStartIsWatchedAsItRuns)
{
    auto setup = devices.getAudioDeviceSetup();
    setup.outputDeviceName = "Fake Out";
    ASSERT_EQ (devices.setAudioDeviceSetup (setup, true), "");
    type->lastCreated->failByItself();
    runTicks (20);
    EXPECT_EQ (recovery->lostDevice(), nullptr);

    EXPECT_EQ (recovery->follow (now), Change::none);
    now += DeviceRecovery::quietBeforeLoss;
    EXPECT_EQ (recovery->follow (now), Change::lost);
}

// An ALSA device whose sound server went away spins: every write underruns and every
// recovery succeeds, so it says it plays and calls back at once, again and again. One
// whose thread hangs inside a write says it plays and stands still. Either is lost like
// an unplugged card; a device that keeps real time is not, however late the ticks that
// judge it come or however it catches up after a pause. Devices of other sound systems
// are called back by their server (which closes the device when it ends), and a test's
// own fake device as fast as the test likes.
TEST_F (DeviceRecoveryThreaded, AnAlsaDeviceThatCallsBackFarFasterThanRealTimeOrStandsStillIsLost)
{
    devices.addAudioDeviceType (std::make_unique<FakeDeviceType> (48000.0, "ALSA"));

    struct Tick
    {
        double after;           // seconds since the tick before
        std::uint64_t callbacks; // of 256 frames at 48 kHz, since the tick before
    };
    struct Case
    {
        const char* name;
        const char* system;
        std::vector<Tick> ticks;
        int lostAtTick; // -1: never
    };
    const auto repeated = [] (Tick tick, int times) { return std::vector<Tick> (size_t (times), tick); };
    const auto then = [] (std::vector<Tick> ticks, const std::vector<Tick>& more) {
        ticks.insert (ticks.end(), more.begin(), more.end());
        return ticks;
    };
    const Case cases[] = {
        { "real time", "ALSA", repeated ({ 0.1, 19 }, 30), -1 },
        { "real time, judged by a tick held up for 3 s", "ALSA",
          then (repeated ({ 0.1, 19 }, 5), { { 3.0, 563 }, { 0.1, 19 } }), -1 },
        { "a pause of half a second, then caught up with a whole buffer more", "ALSA",
          then (repeated ({ 0.1, 0 }, 5), { { 0.1, 113 + 16 }, { 0.1, 19 }, { 0.1, 19 } }), -1 },
        { "spinning, at once", "ALSA", then (repeated ({ 0.1, 19 }, 5), { { 0.03, 100000 } }), 5 },
        { "under three times real time", "ALSA", repeated ({ 0.1, 50 }, 15), 7 },
        // Still for 1.8 s at the sixth quiet tick, 2.1 s at the seventh.
        { "standing still while it says it plays", "ALSA", then (repeated ({ 0.1, 19 }, 5), repeated ({ 0.3, 0 }, 10)), 11 },
        { "another sound system's device, standing still", "Fake", then (repeated ({ 0.1, 19 }, 5), repeated ({ 0.3, 0 }, 10)), -1 },
        { "another sound system's device, driven fast", "Fake", repeated ({ 0.03, 100000 }, 15), -1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        devices.closeAudioDevice(); // else the manager waits a while before the switch
        devices.setCurrentAudioDeviceType (c.system, true);
        openFakeOut();
        int lostAt = -1;
        for (int i = 0; i < int (c.ticks.size()) && lostAt < 0; ++i)
        {
            now += c.ticks[size_t (i)].after;
            callbacks += c.ticks[size_t (i)].callbacks;
            if (recovery->follow (now) == Change::lost)
                lostAt = i;
        }
        EXPECT_EQ (lostAt, c.lostAtTick);
        EXPECT_EQ (devices.getCurrentAudioDevice() == nullptr, c.lostAtTick >= 0);
        if (lostAt >= 0)
        {
            ASSERT_NE (recovery->lostDevice(), nullptr);
            EXPECT_EQ (recovery->lostDevice()->output, "Fake Out");
        }
    }
}

TEST_F (DeviceRecoveryThreaded, DevicesTheManagerClosesOrThatNeverRanAreLeftAlone)
{
    openFakeOut();
    devices.closeAudioDevice();
    EXPECT_EQ (quietTicks(), Change::none);
    EXPECT_EQ (recovery->lostDevice(), nullptr);

    // A device opened with no channel at all is created but never started.
    auto setup = devices.getAudioDeviceSetup();
    setup.outputDeviceName = "Fake Out";
    setup.useDefaultOutputChannels = false;
    setup.outputChannels.clear();
    devices.setAudioDeviceSetup (setup, true);
    ASSERT_NE (devices.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (quietTicks(), Change::none);
    EXPECT_NE (devices.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (recovery->lostDevice(), nullptr);
}
