#include "audio/SystemDeviceTypes.h"

#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using vantor::app::anySocket;
using vantor::app::jackServerSockets;
namespace fs = std::filesystem;

namespace
{
using Environment = std::map<std::string, std::string>;

std::vector<fs::path> socketsFor (const Environment& environment)
{
    return jackServerSockets (
        [&environment] (const char* name) {
            const auto found = environment.find (name);
            return found != environment.end() ? found->second.c_str() : nullptr;
        },
        1000, "/dev/shm");
}

// A listening Unix socket at the path, as a server leaves it; closed with the object.
struct ServerSocket
{
    explicit ServerSocket (const fs::path& path)
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::snprintf (address.sun_path, sizeof (address.sun_path), "%s", path.c_str());
        fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
        bound = fd >= 0 && ::bind (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0;
    }
    ~ServerSocket()
    {
        if (fd >= 0)
            ::close (fd);
    }
    int fd = -1;
    bool bound = false;
};

// What the process writes to its standard error while `work` runs.
std::string standardErrorOf (const std::function<void()>& work)
{
    std::fflush (stderr);
    FILE* capture = std::tmpfile();
    const int saved = ::dup (2);
    ::dup2 (::fileno (capture), 2);
    work();
    std::fflush (stderr);
    ::dup2 (saved, 2);
    ::close (saved);
    std::string text;
    std::rewind (capture);
    for (int c; (c = std::fgetc (capture)) != EOF;)
        text += (char) c;
    std::fclose (capture);
    return text;
}

juce::StringArray typeNames (juce::AudioDeviceManager& devices)
{
    juce::StringArray names;
    for (auto* type : devices.getAvailableDeviceTypes())
        names.add (type->getTypeName());
    return names;
}
}

TEST (SystemDeviceTypes, TheServerSocketsFollowTheEnvironment)
{
    struct Case
    {
        Environment environment;
        std::vector<fs::path> sockets;
    };
    const std::vector<Case> cases {
        { {}, { "/dev/shm/jack_default_1000_0" } },
        { { { "XDG_RUNTIME_DIR", "/run/user/1000" } }, { "/dev/shm/jack_default_1000_0", "/run/user/1000/pipewire-0" } },
        { { { "JACK_DEFAULT_SERVER", "studio" }, { "JACK_PROMISCUOUS_SERVER", "" } }, { "/dev/shm/jack_studio_0" } },
        { { { "PIPEWIRE_RUNTIME_DIR", "/run/pw" }, { "XDG_RUNTIME_DIR", "/run/user/1000" }, { "PIPEWIRE_REMOTE", "pipewire-1" } },
          { "/dev/shm/jack_default_1000_0", "/run/pw/pipewire-1" } },
        { { { "PIPEWIRE_REMOTE", "/srv/pw/socket" } }, { "/dev/shm/jack_default_1000_0", "/srv/pw/socket" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (socketsFor (c.environment), c.sockets);
}

TEST (SystemDeviceTypes, OnlyASocketCountsAsAListeningServer)
{
    testing_support::TempHome home;
    const auto socket = home.root() / "jack_default_1000_0";
    const auto plain = home.root() / "plain";
    testing_support::writeFile (plain, "not a socket");

    EXPECT_FALSE (anySocket ({ socket, plain, home.root() }));
    const ServerSocket server (socket);
    ASSERT_TRUE (server.bound);
    EXPECT_TRUE (anySocket ({ plain, socket }));
}

TEST (SystemDeviceTypes, JackIsOfferedOnlyWithAServerAndLooksForItWithoutAWord)
{
    juce::ScopedJuceInitialiser_GUI gui;
    {
        juce::AudioDeviceManager devices;
        vantor::app::addSystemDeviceTypes (devices, false);
        EXPECT_EQ (typeNames (devices), juce::StringArray { "ALSA" });
    }

    // With no server answering (here the case unless one runs on this machine), the
    // look for JACK's devices fails quietly.
    juce::AudioDeviceManager devices;
    const auto said = standardErrorOf ([&devices] {
        vantor::app::addSystemDeviceTypes (devices, true);
        devices.getAvailableDeviceTypes();
    });
    EXPECT_EQ (typeNames (devices), (juce::StringArray { "ALSA", "JACK" }));
    EXPECT_FALSE (juce::String (said).containsIgnoreCase ("jack")) << said;
    EXPECT_FALSE (juce::String (said).containsIgnoreCase ("server")) << said;
}
