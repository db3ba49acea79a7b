#pragma once

// A small HTTP server for tests of the web request: plain HTTP on 127.0.0.1 at an
// ephemeral port, one connection at a time on its own thread. It serves at most a
// given number of requests and stops by itself after a given time, so a test that goes
// wrong cannot leave it running. Each request's answer is written by the test's handler.

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace testing_support
{
class LoopbackServer
{
public:
    // The answer to one request, written as raw bytes.
    class Reply
    {
    public:
        // False once the client has gone or the server is stopping.
        bool send (std::string_view bytes);
        // Waits; false when the server started stopping meanwhile.
        bool pause (std::chrono::milliseconds);
        // A status line, the given header lines, Connection: close and the body.
        bool sendAnswer (int status, std::string_view headerLines, std::string_view body);

    private:
        friend class LoopbackServer;
        Reply (int fd, const std::atomic<bool>& stopping) : fd (fd), stopping (stopping) {}
        int fd;
        const std::atomic<bool>& stopping;
    };

    // Called on the server's thread with the request's path.
    using Handler = std::function<void (const std::string& path, Reply&)>;

    explicit LoopbackServer (Handler, int maxRequests = 16, std::chrono::seconds lifetime = std::chrono::seconds (60));
    ~LoopbackServer();

    LoopbackServer (const LoopbackServer&) = delete;
    LoopbackServer& operator= (const LoopbackServer&) = delete;

    int port() const { return boundPort; }
    // "http://127.0.0.1:<port>" followed by path.
    std::string url (std::string_view path) const;
    // The heads (request line and header lines) of the requests received so far.
    std::vector<std::string> requestHeads() const;

    // A loopback port on which nothing listens: connections to it are refused.
    static int closedPort();

private:
    void serve (int maxRequests, std::chrono::steady_clock::time_point end);
    void answer (int client);

    Handler handler;
    int listener = -1;
    int boundPort = 0;
    std::atomic<bool> stopping { false };
    mutable std::mutex headsLock;
    std::vector<std::string> heads;
    std::thread thread;
};
}
