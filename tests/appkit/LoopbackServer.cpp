#include "LoopbackServer.h"

#include <cstdlib>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support
{
namespace
{
constexpr std::size_t maxHeadBytes = 16 * 1024;
constexpr int headTimeoutMs = 5000;

// A TCP socket bound to 127.0.0.1 at an ephemeral port.
int boundSocket (int& port)
{
    const int fd = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    socklen_t length = sizeof (address);
    if (fd < 0 || ::bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0
        || ::getsockname (fd, reinterpret_cast<sockaddr*> (&address), &length) != 0)
        std::abort();
    port = ntohs (address.sin_port);
    return fd;
}

const char* reason (int status)
{
    switch (status)
    {
        case 200: return "OK";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 404: return "Not Found";
        default: return "Status";
    }
}
}

bool LoopbackServer::Reply::send (std::string_view bytes)
{
    while (! bytes.empty())
    {
        if (stopping)
            return false;
        const auto sent = ::send (fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        bytes.remove_prefix (std::size_t (sent));
    }
    return true;
}

bool LoopbackServer::Reply::pause (std::chrono::milliseconds duration)
{
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end)
    {
        if (stopping)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
    return ! stopping;
}

bool LoopbackServer::Reply::sendAnswer (int status, std::string_view headerLines, std::string_view body)
{
    std::string head = "HTTP/1.1 " + std::to_string (status) + " " + reason (status) + "\r\n";
    head += "Server: loopback\r\n"; // the framework's stream does not see the first header line
    head += headerLines;
    head += "Connection: close\r\n\r\n";
    return send (head) && send (body);
}

LoopbackServer::LoopbackServer (Handler h, int maxRequests, std::chrono::seconds lifetime)
    : handler (std::move (h))
{
    listener = boundSocket (boundPort);
    if (::listen (listener, 4) != 0)
        std::abort();
    thread = std::thread ([this, maxRequests, end = std::chrono::steady_clock::now() + lifetime] { serve (maxRequests, end); });
}

LoopbackServer::~LoopbackServer()
{
    stopping = true;
    thread.join();
    ::close (listener);
}

std::string LoopbackServer::url (std::string_view path) const
{
    return "http://127.0.0.1:" + std::to_string (boundPort) + std::string (path);
}

std::vector<std::string> LoopbackServer::requestHeads() const
{
    const std::scoped_lock guard (headsLock);
    return heads;
}

int LoopbackServer::closedPort()
{
    int port = 0;
    ::close (boundSocket (port));
    return port;
}

void LoopbackServer::serve (int maxRequests, std::chrono::steady_clock::time_point end)
{
    for (int served = 0; served < maxRequests && ! stopping && std::chrono::steady_clock::now() < end;)
    {
        pollfd waiting { listener, POLLIN, 0 };
        if (::poll (&waiting, 1, 20) <= 0)
            continue;
        const int client = ::accept4 (listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        answer (client);
        ::close (client);
        ++served;
    }
}

void LoopbackServer::answer (int client)
{
    std::string head;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (headTimeoutMs);
    while (head.find ("\r\n\r\n") == std::string::npos && head.size() < maxHeadBytes)
    {
        if (stopping || std::chrono::steady_clock::now() >= end)
            return;
        pollfd readable { client, POLLIN, 0 };
        if (::poll (&readable, 1, 20) <= 0)
            continue;
        char buffer[1024];
        const auto received = ::recv (client, buffer, sizeof (buffer), 0);
        if (received <= 0)
            return;
        head.append (buffer, std::size_t (received));
    }
    {
        const std::scoped_lock guard (headsLock);
        heads.push_back (head);
    }
    // "GET /path HTTP/1.1"
    const auto firstSpace = head.find (' ');
    const auto secondSpace = head.find (' ', firstSpace + 1);
    const auto path = firstSpace == std::string::npos || secondSpace == std::string::npos
                        ? std::string()
                        : head.substr (firstSpace + 1, secondSpace - firstSpace - 1);
    Reply reply (client, stopping);
    handler (path, reply);
}
}
