#pragma once

// A JACK server of the test's own (Debian's jackd with its dummy driver, under a
// server name no other test or user shares) and a client that listens to another
// client's output ports, so that a test hears what a real server carries.

#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testing_support
{
class JackServer
{
public:
    // `log` receives the server's own output.
    JackServer (std::string name, std::filesystem::path log) : serverName (std::move (name)), logFile (std::move (log))
    {
        // The client library's complaints while the server starts say nothing here.
        jack_set_error_function ([] (const char*) {});
        jack_set_info_function ([] (const char*) {});
    }
    ~JackServer() { stop(); }

    JackServer (const JackServer&) = delete;
    JackServer& operator= (const JackServer&) = delete;

    const std::string& name() const { return serverName; }

    // Starts the server and waits until it takes clients; false when it cannot start.
    bool start (double rate = 48000.0, int period = 256)
    {
        stop();
        const std::string rateText = std::to_string ((int) rate), periodText = std::to_string (period);
        std::vector<std::string> args { "jackd", "--name", serverName, "--no-realtime", "-d", "dummy",
                                        "-r", rateText, "-p", periodText };
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back (a.data());
        argv.push_back (nullptr);

        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init (&files);
        posix_spawn_file_actions_addopen (&files, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2 (&files, 1, 2);
        const int failed = posix_spawnp (&pid, "jackd", &files, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy (&files);
        if (failed != 0)
        {
            pid = -1;
            return false;
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (20);
        while (std::chrono::steady_clock::now() < end)
        {
            if (waitpid (pid, nullptr, WNOHANG) == pid)
            {
                pid = -1;
                return false;
            }
            jack_status_t status {};
            if (auto* probe = jack_client_open ("loftwright-probe", (jack_options_t) (JackNoStartServer | JackServerName),
                                                &status, serverName.c_str()))
            {
                jack_client_close (probe);
                return true;
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (50));
        }
        stop();
        return false;
    }

    // Ends the server as its user would, and waits for it.
    void stop()
    {
        if (pid <= 0)
            return;
        kill (pid, SIGTERM);
        for (int i = 0; i < 100 && waitpid (pid, nullptr, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (50));
        if (waitpid (pid, nullptr, WNOHANG) == 0)
        {
            kill (pid, SIGKILL);
            waitpid (pid, nullptr, 0);
        }
        pid = -1;
    }

private:
    std::string serverName;
    std::filesystem::path logFile;
    pid_t pid = -1;
};

// Listens to every output port of the clients whose names begin with `prefix`, and
// keeps the loudest sample heard since it was last asked.
class JackListener
{
public:
    explicit JackListener (const std::string& server)
    {
        jack_status_t status {};
        client = jack_client_open ("loftwright-listener", (jack_options_t) (JackNoStartServer | JackServerName), &status,
                                   server.c_str());
        if (client == nullptr)
            return;
        port = jack_port_register (client, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        jack_set_process_callback (client, process, this);
        jack_activate (client);
    }

    ~JackListener()
    {
        if (client != nullptr)
            jack_client_close (client);
    }

    JackListener (const JackListener&) = delete;
    JackListener& operator= (const JackListener&) = delete;

    // The output ports of the clients named `prefix`..., connected here; their count.
    int listenTo (const std::string& prefix)
    {
        if (client == nullptr)
            return 0;
        int count = 0;
        if (const char** ports = jack_get_ports (client, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput))
        {
            for (const char** p = ports; *p != nullptr; ++p)
                if (std::string (*p).rfind (prefix, 0) == 0 && jack_connect (client, *p, jack_port_name (port)) == 0)
                    ++count;
            jack_free (ports);
        }
        return count;
    }

    // The ports that the port of that full name is connected to.
    std::vector<std::string> connectionsOf (const std::string& portName) const
    {
        std::vector<std::string> names;
        if (client == nullptr)
            return names;
        if (auto* p = jack_port_by_name (client, portName.c_str()))
            if (const char** to = jack_port_get_all_connections (client, p))
            {
                for (const char** t = to; *t != nullptr; ++t)
                    names.emplace_back (*t);
                jack_free (to);
            }
        return names;
    }

    bool connected() const { return client != nullptr; }
    float takePeak() { return peak.exchange (0.0f); }

private:
    static int process (jack_nframes_t frames, void* self)
    {
        auto& me = *static_cast<JackListener*> (self);
        const auto* in = static_cast<const float*> (jack_port_get_buffer (me.port, frames));
        float loudest = 0.0f;
        for (jack_nframes_t i = 0; i < frames; ++i)
            loudest = std::max (loudest, std::abs (in[i]));
        float seen = me.peak.load();
        while (loudest > seen && ! me.peak.compare_exchange_weak (seen, loudest))
        {
        }
        return 0;
    }

    jack_client_t* client = nullptr;
    jack_port_t* port = nullptr;
    std::atomic<float> peak { 0.0f };
};
}
