// The application's output through an ALSA sound card of the test's own that is
// unplugged while a riff plays and plugged in again, as a player with a USB interface
// meets it: the footer and the alert say the output is gone, and once the card is back
// the riff reaches it again. The same holds for a card that reports an underrun as it
// starts, for one whose sound server goes away and comes back, and for one that stalls
// and takes samples again; and a quit with the card out ends well. A card that stalled
// is never closed under the thread that hangs in it, whatever is chosen in the audio
// settings meanwhile.
#include "FooterPlay.h"

#include "audio/DeviceRecovery.h"
#include "audio/SystemDeviceTypes.h"
#include "support/PrivateSound.h"
#include "support/TestSoundCard.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

using namespace main_testing;
using testing_support::TestSoundCard;

namespace
{
double secondsSince (std::chrono::steady_clock::time_point then)
{
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - then).count();
}

// The framework's ALSA threads of this process, each by its id, with the processor
// time it has used so far (in clock ticks).
std::map<std::string, long> alsaThreads()
{
    std::map<std::string, long> threads;
    for (const auto& task : std::filesystem::directory_iterator ("/proc/self/task"))
    {
        std::string name;
        std::getline (std::ifstream (task.path() / "comm"), name);
        if (name != "JUCE ALSA")
            continue;
        std::string stat;
        std::getline (std::ifstream (task.path() / "stat"), stat);
        // After the name in parentheses: the state, then eleven fields to utime and stime.
        std::istringstream fields (stat.substr (stat.rfind (')') + 2));
        std::string field;
        long user = 0, system = 0;
        for (int i = 0; i < 11; ++i)
            fields >> field;
        fields >> user >> system;
        threads[task.path().filename().string()] = user + system;
    }
    return threads;
}

class AlsaCard : public MainFixture
{
protected:
    // A main component with the system's ALSA devices, playing a riff through the card
    // as the output stored at the previous start. With `underrun`, the card reports an
    // underrun before any tick of the component has seen it play.
    std::unique_ptr<MainComponent> playingThroughCard (bool underrun)
    {
        auto main = std::make_unique<MainComponent> (false, [] (juce::AudioDeviceManager& devices) {
            vantor::app::addSystemDeviceTypes (devices, false);
        });
        auto& engine = main->audioEngine();
        const auto stored = juce::parseXML (juce::String (R"(<DEVICESETUP deviceType="ALSA" audioOutputDeviceName=")")
                                            + TestSoundCard::description + "\"/>");
        EXPECT_EQ (engine.deviceManager.initialise (0, 2, stored.get(), false), "");
        EXPECT_TRUE (engine.hasOutput());
        if (auto* device = engine.deviceManager.getCurrentAudioDevice(); underrun && device != nullptr)
        {
            // The message loop does not run meanwhile, so no tick sees the card play.
            card.underrun();
            for (int i = 0; i < 400 && device->isPlaying(); ++i)
                std::this_thread::sleep_for (std::chrono::milliseconds (5));
            EXPECT_FALSE (device->isPlaying()) << "the framework's device says it stopped after an underrun";
        }
        EXPECT_TRUE (settle (*main));
        EXPECT_TRUE (pressPlay (*main));
        EXPECT_TRUE (engine.filePlaying());
        return main;
    }

    // The loudest sample the card was given within about a third of a second.
    float heard()
    {
        card.takeHeard();
        pumpFor (300);
        return card.takeHeard();
    }

    // The card is back since `back` (`what` says how): the same card opens by itself
    // within `limitMs` and the riff reaches it.
    void expectPlayedAgain (MainComponent& main, std::chrono::steady_clock::time_point back, int limitMs,
                            const char* what)
    {
        auto& engine = main.audioEngine();
        ASSERT_TRUE (pumpUntil ([&] { return engine.hasOutput(); }, limitMs));
        std::cout << "opened again " << secondsSince (back) << " s after " << what << "\n";
        EXPECT_EQ (engine.deviceManager.getCurrentAudioDevice()->getName(), TestSoundCard::description);
        ASSERT_TRUE (pumpUntil ([&] { return engine.isPrepared(); }, deviceLimitMs));
        EXPECT_TRUE (engine.filePlaying());
        EXPECT_TRUE (playShownLit (main));
        EXPECT_GT (heard(), 1e-3f);
    }

    // The loudest sample the process's default output, a card of its own, was given
    // within about a third of a second.
    static float heardByDefault()
    {
        TestSoundCard::takeHeardBy (testing_support::privateDefaultCard());
        pumpFor (300);
        return TestSoundCard::takeHeardBy (testing_support::privateDefaultCard());
    }

    // The card stalls while the riff plays: its writer, the framework's ALSA thread,
    // hangs inside a write. Returns when it stalled.
    std::chrono::steady_clock::time_point stallWhilePlaying (MainComponent& main)
    {
        EXPECT_GT (heard(), 1e-3f) << "the card plays on";
        card.stall();
        const auto stalled = std::chrono::steady_clock::now();
        pumpFor (300); // the writer fills what the card still holds
        const auto callbacks = main.audioEngine().callbackCount();
        EXPECT_EQ (heard(), 0.0f) << "the card takes no samples";
        EXPECT_LE (main.audioEngine().callbackCount() - callbacks, 1u) << "the thread hangs inside a write";
        return stalled;
    }

    // Chooses the default output as the audio settings do: the riff reaches it.
    void expectDefaultOutputPlays (MainComponent& main)
    {
        auto& devices = main.audioEngine().deviceManager;
        auto setup = devices.getAudioDeviceSetup();
        setup.outputDeviceName = "Default ALSA Output";
        ASSERT_EQ (devices.setAudioDeviceSetup (setup, true), "");
        ASSERT_TRUE (pumpUntil ([&] { return main.audioEngine().isPrepared(); }, deviceLimitMs));
        EXPECT_TRUE (playShownLit (main));
        EXPECT_GT (heardByDefault(), 1e-3f);
    }

    TestSoundCard card { home.root() / "card" };
};
}

TEST_F (AlsaCard, AnUnpluggedCardIsShownAsNoOutputAndIsPlayedThroughAgainWhenPluggedBackIn)
{
    for (const bool underrun : { false, true })
    {
        SCOPED_TRACE (underrun ? "with an underrun as the card starts" : "without underruns");
        auto main = playingThroughCard (underrun);
        ASSERT_FALSE (HasFailure());
        EXPECT_GT (heard(), 1e-3f) << "the card plays on";

        // Unplugged: PLAY is dimmed and, pressed, says why.
        card.unplug();
        const auto unplugged = std::chrono::steady_clock::now();
        ASSERT_NO_FATAL_FAILURE (expectShownLost (*main, juce::String ("\"") + TestSoundCard::description + "\" (ALSA)"));
        std::cout << "shown as no output " << secondsSince (unplugged) << " s after the card was unplugged\n";

        // Plugged back in: the same card opens by itself and the riff reaches it.
        card.plugIn();
        ASSERT_NO_FATAL_FAILURE (expectPlayedAgain (*main, std::chrono::steady_clock::now(), deviceLimitMs,
                                                    "the card was plugged back in"));

        // A quit with the card out, before its loss is noticed.
        card.unplug();
        pumpFor (100);
        main.reset();
        card.plugIn();
    }
}

// A desktop sound server that restarts: its plugin underruns at every write, as fast as
// it is written to, and recovers every time, so the framework's thread spins while the
// server is away. The card counts as lost all the same, and soon; it is closed, which
// ends the spin, and opened again once the server is back.
TEST_F (AlsaCard, ACardWhoseSoundServerWentAwayIsShownAsNoOutputAndIsPlayedThroughAgainWhenItIsBack)
{
    auto main = playingThroughCard (false);
    ASSERT_FALSE (HasFailure());
    auto& engine = main->audioEngine();
    EXPECT_GT (heard(), 1e-3f) << "the card plays on";

    card.loseServer();
    const auto gone = std::chrono::steady_clock::now();
    ASSERT_TRUE (pumpUntil ([&] { return ! engine.hasOutput(); }, 2000)) << "lost within 2 s";
    std::cout << "shown as no output " << secondsSince (gone) << " s after the server went away\n";
    ASSERT_NO_FATAL_FAILURE (expectShownLost (*main, juce::String ("\"") + TestSoundCard::description + "\" (ALSA)"));
    const auto callbacks = engine.callbackCount();
    pumpFor (300);
    EXPECT_EQ (engine.callbackCount(), callbacks) << "closed, the device no longer spins";

    card.plugIn();
    ASSERT_NO_FATAL_FAILURE (expectPlayedAgain (*main, std::chrono::steady_clock::now(), 5000, "the server was back"));
}

// A card that stalls while a riff plays, as an output behind ALSA's JACK plugin when the
// JACK server ends: it says it plays, but its thread hangs inside a write and calls back
// no more. It counts as lost, is left as it is, and is opened anew once it takes
// samples again.
TEST_F (AlsaCard, AStalledCardIsShownAsNoOutputAndIsPlayedThroughAgainOnceItTakesSamples)
{
    auto main = playingThroughCard (false);
    ASSERT_FALSE (HasFailure());
    auto& engine = main->audioEngine();
    const auto stalled = stallWhilePlaying (*main);
    ASSERT_FALSE (HasFailure());

    const double limit = vantor::app::DeviceRecovery::stallBeforeLoss + 1.0;
    ASSERT_TRUE (pumpUntil ([&] { return ! engine.hasOutput(); }, int ((limit - secondsSince (stalled)) * 1000.0)))
        << "lost within " << limit << " s";
    std::cout << "shown as no output " << secondsSince (stalled) << " s after the card stalled\n";
    ASSERT_NO_FATAL_FAILURE (expectShownLost (*main, juce::String ("\"") + TestSoundCard::description + "\" (ALSA)"));
    pumpFor (2 * int (vantor::app::DeviceRecovery::lookInterval * 1000.0));
    EXPECT_FALSE (engine.hasOutput()) << "a card that stalled does not open";

    card.wake();
    ASSERT_NO_FATAL_FAILURE (expectPlayedAgain (*main, std::chrono::steady_clock::now(), deviceLimitMs,
                                                "the card took samples again"));
}

// Whatever is chosen in the audio settings while the card has stalled, before its loss
// is noticed, the thread that hangs in it is left as it is, and the next output chosen
// opens and plays; so does a quit.
TEST_F (AlsaCard, AnyChoiceInTheAudioSettingsWhileTheCardHasStalledLeavesItAndTheNextOutputPlays)
{
    using Setup = juce::AudioDeviceManager::AudioDeviceSetup;
    struct Case
    {
        const char* name;
        std::function<void (Setup&)> change; // from the card's setup
    };
    const Case cases[] = {
        { "another output", [] (Setup& s) { s.outputDeviceName = "Default ALSA Output"; } },
        { "the same output again", [] (Setup&) {} },
        { "no output", [] (Setup& s) { s.outputDeviceName = {}; } },
        { "another buffer size", [] (Setup& s) { s.bufferSize = s.bufferSize == 512 ? 256 : 512; } },
        { "another sample rate", [] (Setup& s) { s.sampleRate = s.sampleRate == 48000.0 ? 44100.0 : 48000.0; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto main = playingThroughCard (false);
        ASSERT_FALSE (HasFailure());
        auto& devices = main->audioEngine().deviceManager;
        ASSERT_NO_FATAL_FAILURE (stallWhilePlaying (*main));

        auto setup = devices.getAudioDeviceSetup();
        c.change (setup);
        devices.setAudioDeviceSetup (setup, true); // the stalled card itself does not open
        pumpFor (300);
        ASSERT_NO_FATAL_FAILURE (expectDefaultOutputPlays (*main));

        // A quit with the card still stalled, then the writer woken with nothing left to
        // go back to.
        main.reset();
        card.wake();
    }

    // Another sound system chosen.
    auto main = playingThroughCard (false);
    ASSERT_FALSE (HasFailure());
    ASSERT_NO_FATAL_FAILURE (stallWhilePlaying (*main));
    auto& devices = main->audioEngine().deviceManager;
    devices.addAudioDeviceType (std::make_unique<testing_support::FakeDeviceType>());
    devices.setCurrentAudioDeviceType ("Fake", true);
    EXPECT_NE (devices.getCurrentAudioDevice(), nullptr);
    devices.setCurrentAudioDeviceType ("ALSA", true);
    ASSERT_NO_FATAL_FAILURE (expectDefaultOutputPlays (*main));
    card.wake();
}

// A stalled card left for another output, whose writer then wakes: the thread ends
// without touching anything of the application's, nothing spins while it hangs, and the
// card, chosen again, opens and plays.
TEST_F (AlsaCard, AStalledCardsWriterThatWakesAfterAnotherOutputWasChosenEndsQuietly)
{
    auto main = playingThroughCard (false);
    ASSERT_FALSE (HasFailure());
    auto& devices = main->audioEngine().deviceManager;
    ASSERT_NO_FATAL_FAILURE (stallWhilePlaying (*main));
    const auto cardThreads = alsaThreads();
    ASSERT_EQ (cardThreads.size(), 1u);

    ASSERT_NO_FATAL_FAILURE (expectDefaultOutputPlays (*main));
    const auto before = alsaThreads();
    EXPECT_EQ (before.size(), 2u) << "the default output's, and the card's, still hanging";
    ASSERT_TRUE (before.count (cardThreads.begin()->first));
    pumpFor (1000);
    const auto after = alsaThreads();
    ASSERT_TRUE (after.count (cardThreads.begin()->first));
    EXPECT_LE (after.at (cardThreads.begin()->first) - before.at (cardThreads.begin()->first), 2) << "the hanging thread waits";

    // The write it hung in ends, and so does the thread.
    card.wake();
    EXPECT_TRUE (pumpUntil ([&] { return alsaThreads().size() == 1; }, deviceLimitMs)) << "the woken thread ends";
    EXPECT_GT (heardByDefault(), 1e-3f) << "the default output plays on";
    EXPECT_EQ (heard(), 0.0f) << "the woken thread writes no more";

    auto setup = devices.getAudioDeviceSetup();
    setup.outputDeviceName = TestSoundCard::description;
    ASSERT_EQ (devices.setAudioDeviceSetup (setup, true), "");
    ASSERT_TRUE (pumpUntil ([&] { return main->audioEngine().isPrepared(); }, deviceLimitMs));
    EXPECT_GT (heard(), 1e-3f);
}
