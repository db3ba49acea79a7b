// The application's output through an ALSA sound card of the test's own that is
// unplugged while a riff plays and plugged in again, as a player with a USB interface
// meets it: the footer and the alert say the output is gone, and once the card is back
// the riff reaches it again. The same holds for a card that reports an underrun as it
// starts, and for one whose sound server goes away and comes back; and a quit with the
// card out ends well.
#include "FooterPlay.h"

#include "audio/SystemDeviceTypes.h"
#include "support/TestSoundCard.h"

#include <chrono>
#include <iostream>
#include <thread>

using namespace main_testing;
using testing_support::TestSoundCard;

namespace
{
double secondsSince (std::chrono::steady_clock::time_point then)
{
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - then).count();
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
