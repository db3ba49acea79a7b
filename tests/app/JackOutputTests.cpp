// The application's output through a real JACK server that stops while a riff plays
// and starts again, as a player meets it: the footer and the alert say the output is
// gone, and once the server is back the riff is heard again through the same device.
// Skipped where no JACK server can start.
#include "EngineDrive.h"
#include "FooterPlay.h"

#include "audio/SystemDeviceTypes.h"
#include "support/JackServer.h"
#include "support/ScopedEnvironment.h"

#include <chrono>
#include <string>

#include <unistd.h>

using namespace main_testing;
using testing_support::JackListener;
using testing_support::JackServer;

namespace
{
constexpr const char* appClient = "Bass Loftwright"; // the application's JACK client

class JackOutput : public MainFixture
{
protected:
    JackOutput() : server ("loftwright-test-" + std::to_string (getpid()), home.root() / "jackd.log") {}

    ~JackOutput() override { server.stop(); }

    // The loudest sample the application sent to the server within about half a
    // second, 0 when its ports are not there.
    float heard()
    {
        JackListener listener (server.name());
        if (listener.listenTo (appClient) == 0)
            return 0.0f;
        pumpFor (200);
        listener.takePeak();
        pumpFor (300);
        return listener.takePeak();
    }

    std::vector<std::string> playbackOf (const std::string& port)
    {
        JackListener listener (server.name());
        return listener.connectionsOf (std::string (appClient).append (":").append (port));
    }

    JackServer server;
    testing_support::ScopedEnvironment serverName { "JACK_DEFAULT_SERVER", server.name() };
};
}

TEST_F (JackOutput, AServerThatStopsIsShownAsNoOutputAndIsPlayedThroughAgainWhenBack)
{
    if (! server.start())
        GTEST_SKIP() << "no JACK server could start (jackd from Debian's jackd2)";

    const auto main = std::make_unique<MainComponent> (false, [] (juce::AudioDeviceManager& devices) {
        vantor::app::addSystemDeviceTypes (devices, true);
    });
    auto& engine = main->audioEngine();
    auto& devices = engine.deviceManager;

    // The output stored at the previous start: JACK's system ports.
    const auto stored = juce::parseXML (R"(<DEVICESETUP deviceType="JACK" audioOutputDeviceName="system"/>)");
    ASSERT_EQ (devices.initialise (0, 2, stored.get(), false), "");
    // The device counts the ports the server shows connected, and a loaded server
    // shows a connection a cycle after it made it: the device hears of it later.
    ASSERT_TRUE (pumpUntil ([&] { return engine.hasOutput(); }, deviceLimitMs));
    ASSERT_TRUE (settle (*main));
    ASSERT_TRUE (pressPlay (*main));
    ASSERT_TRUE (engine.filePlaying());
    EXPECT_GT (heard(), 1e-3f);

    // The server stops: PLAY is dimmed, and pressing it says why, changing nothing.
    server.stop();
    ASSERT_NO_FATAL_FAILURE (expectShownLost (*main, "\"system\" (JACK)"));

    // The server starts again: the same output opens by itself, the riff is heard.
    ASSERT_TRUE (server.start());
    const auto back = std::chrono::steady_clock::now();
    ASSERT_TRUE (pumpUntil ([&] { return engine.hasOutput(); }, 15000));
    const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - back).count();
    std::cout << "output opened again " << seconds << " s after the server took clients\n";
    ASSERT_TRUE (pumpUntil ([&] { return engine.isPrepared(); }, deviceLimitMs));
    EXPECT_EQ (devices.getCurrentAudioDeviceType(), "JACK");
    EXPECT_EQ (devices.getCurrentAudioDevice()->getName(), "system");
    EXPECT_EQ (playbackOf ("out_1"), std::vector<std::string> { "system:playback_1" });
    EXPECT_EQ (playbackOf ("out_2"), std::vector<std::string> { "system:playback_2" });
    EXPECT_TRUE (engine.filePlaying());
    EXPECT_TRUE (playShownLit (*main));
    EXPECT_GT (heard(), 1e-3f);

    // What the next start opens is still the stored choice.
    const auto kept = devices.createStateXml();
    ASSERT_NE (kept, nullptr);
    EXPECT_EQ (kept->getStringAttribute ("deviceType"), "JACK");
    EXPECT_EQ (kept->getStringAttribute ("audioOutputDeviceName"), "system");
    EXPECT_TRUE (settle (*main));
}
