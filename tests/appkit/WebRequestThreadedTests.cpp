// The built-in web request against a real HTTP server of the test's own on the
// loopback interface (the server runs on its own thread).

#include "appkit/UpdateChecker.h"
#include "appkit/UpdateCheckerBody.h"

#include "LoopbackServer.h"

#include <gtest/gtest.h>

using namespace quorvane::appkit;
using namespace testing_support;
using WebRequest = UpdateChecker::WebRequest;

namespace
{
const std::string json = "{\"schema\":1,\"latest\":\"1.0.10\",\"outdated\":true}";
const std::string headerLines = "User-Agent: bass-loftwright-UpdateChecker\r\nAccept: application/json";
const auto neverStop = [] { return false; };

// Stands for a gzip body: curl hands encoded bodies through as they are.
const std::string encoded ("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\xab\xae\x05\x00\x43\xbf\xa6\xa3\x02\x00\x00\x00", 22);

std::string length (std::size_t n)
{
    return "Content-Length: " + std::to_string (n) + "\r\n";
}

class WebRequestThreaded : public ::testing::Test
{
protected:
    std::atomic<int> port { 0 };
    LoopbackServer server { [this] (const std::string& path, LoopbackServer::Reply& reply) { serve (path, reply); } };

    void SetUp() override { port = server.port(); }

    WebRequest request (const std::string& path, int timeoutMs = 5000)
    {
        return WebRequest (server.url (path), headerLines, timeoutMs);
    }

    void serve (const std::string& path, LoopbackServer::Reply& reply)
    {
        if (path == "/length")
            reply.sendAnswer (200, "Content-Type: application/json\r\n" + length (json.size()), json);
        else if (path == "/no-length")
            reply.sendAnswer (200, "Content-Type: application/json\r\n", json);
        else if (path == "/gzip")
            reply.sendAnswer (200, "Content-Encoding: gzip\r\n" + length (encoded.size()), encoded);
        else if (path == "/cut")
            reply.sendAnswer (200, length (100), json.substr (0, 20));
        else if (path == "/slow")
        {
            // 100 kB at about 3 kB/s: too slow to finish before the body's deadline.
            bool sending = reply.sendAnswer (200, length (100000), "");
            for (int sent = 0; sending && sent < 100000; sent += 64)
                sending = reply.pause (std::chrono::milliseconds (20)) && reply.send (std::string (64, 's'));
        }
        else if (path == "/r0")
            reply.sendAnswer (200, length (json.size()), json);
        else if (path.starts_with ("/r"))
        {
            // /rN leads to /r(N-1), written absolute (N = 3), relative (2) or path-absolute (1).
            const int n = std::stoi (path.substr (2));
            const std::string next = "r" + std::to_string (n - 1);
            const std::string location[] = { "http://127.0.0.1:" + std::to_string (port) + "/" + next, "/" + next, next };
            const int status[] = { 302, 301, 307 };
            reply.sendAnswer (status[n % 3], "Location: " + location[n % 3] + "\r\n" + length (0), "");
        }
        else if (path == "/to-ftp")
            reply.sendAnswer (302, "Location: ftp://127.0.0.1/r0\r\n" + length (0), "");
        else
            reply.sendAnswer (404, length (9), "not found");
    }
};
}

TEST_F (WebRequestThreaded, WholeAnswersAreComplete)
{
    for (const char* path : { "/length", "/no-length", "/gzip" })
    {
        SCOPED_TRACE (path);
        auto r = request (path);
        ASSERT_TRUE (r.connect());
        EXPECT_EQ (r.statusCode(), 200);
        const auto body = updatecheck::readBody (r, 5000, neverStop);
        EXPECT_TRUE (body.complete);
        EXPECT_EQ (body.bytes, std::string (path) == "/gzip" ? encoded : json);
    }
    // The header lines went out as given, in place of the transport's own.
    const auto head = server.requestHeads().front();
    const auto count = [&head] (const std::string& part) {
        int n = 0;
        for (auto at = head.find (part); at != std::string::npos; at = head.find (part, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ (head.rfind ("GET /length HTTP/1.1\r\n", 0), 0u);
    EXPECT_EQ (count ("\r\nUser-Agent: bass-loftwright-UpdateChecker\r\n"), 1);
    EXPECT_EQ (count ("\r\nAccept: application/json\r\n"), 1);
    EXPECT_EQ (count ("User-Agent:"), 1);
    EXPECT_EQ (count ("Accept:"), 1);
}

TEST_F (WebRequestThreaded, BodyCutShortIsIncomplete)
{
    auto r = request ("/cut");
    ASSERT_TRUE (r.connect());
    EXPECT_EQ (r.statusCode(), 200);
    const auto body = updatecheck::readBody (r, 5000, neverStop);
    EXPECT_FALSE (body.complete);
    EXPECT_EQ (body.bytes, json.substr (0, 20));
}

TEST_F (WebRequestThreaded, SlowAnswerStopsAtTheDeadline)
{
    // curl's stall guard watches the request's timeout (5 s here) and samples the
    // speed only once a second, so a sample taken between two pieces can read as
    // a stall; with the request's timeout longer than the body's deadline, only
    // the deadline can end this read.
    auto r = request ("/slow");
    ASSERT_TRUE (r.connect());
    const auto started = juce::Time::getMillisecondCounterHiRes();
    const auto body = updatecheck::readBody (r, 1000, neverStop);
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - started;
    EXPECT_FALSE (body.complete);
    EXPECT_GT (body.bytes.size(), 0u);
    EXPECT_LT (body.bytes.size(), 100000u);
    EXPECT_GE (elapsed, 1900.0);
    EXPECT_LT (elapsed, 10000.0);
}

TEST_F (WebRequestThreaded, RefusedConnectionIsNotReached)
{
    WebRequest r ("http://127.0.0.1:" + juce::String (LoopbackServer::closedPort()) + "/length", headerLines, 5000);
    EXPECT_FALSE (r.connect());
    char buffer[16];
    EXPECT_EQ (r.read (buffer, sizeof (buffer)), 0);
    EXPECT_FALSE (r.isComplete());
}

TEST_F (WebRequestThreaded, NotFoundIsReachedWithItsStatus)
{
    auto r = request ("/missing");
    EXPECT_TRUE (r.connect());
    EXPECT_EQ (r.statusCode(), 404);
}

TEST_F (WebRequestThreaded, FollowsAtMostThreeRedirects)
{
    auto three = request ("/r3");
    ASSERT_TRUE (three.connect());
    EXPECT_EQ (three.statusCode(), 200);
    EXPECT_EQ (updatecheck::readBody (three, 5000, neverStop).bytes, json);

    // The fourth redirect is the answer itself.
    auto four = request ("/r4");
    ASSERT_TRUE (four.connect());
    EXPECT_EQ (four.statusCode(), 301);

    auto ftp = request ("/to-ftp");
    ASSERT_TRUE (ftp.connect());
    EXPECT_EQ (ftp.statusCode(), 302);

    std::vector<std::string> paths;
    for (const auto& head : server.requestHeads())
        paths.push_back (head.substr (4, head.find (' ', 4) - 4));
    EXPECT_EQ (paths, (std::vector<std::string> { "/r3", "/r2", "/r1", "/r0", "/r4", "/r3", "/r2", "/r1", "/to-ftp" }));
}

TEST_F (WebRequestThreaded, CancelEndsABlockedRead)
{
    auto r = request ("/slow");
    ASSERT_TRUE (r.connect());
    std::thread canceller ([&r] {
        std::this_thread::sleep_for (std::chrono::milliseconds (200));
        r.cancel();
    });
    const auto started = juce::Time::getMillisecondCounterHiRes();
    const auto body = updatecheck::readBody (r, 30000, neverStop);
    canceller.join();
    EXPECT_FALSE (body.complete);
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 5000.0);
}

TEST (WebRequestRedirects, OnlyToWebAddressesAndNeverAwayFromHttps)
{
    const struct
    {
        const char* from;
        const char* location;
        const char* target; // empty: not followed
    } cases[] = {
        { "https://a.example/api/latest?x=1", "https://b.example/y", "https://b.example/y" },
        { "https://a.example/api/latest?x=1", "HTTPS://b.example/y", "HTTPS://b.example/y" },
        { "https://a.example/api/latest?x=1", "http://b.example/y", "" },
        { "https://a.example/api/latest?x=1", "HTTP://a.example/y", "" },
        { "https://a.example/api/latest?x=1", "//b.example/y", "https://b.example/y" },
        { "https://a.example/api/latest?x=1", "/v2/latest", "https://a.example/v2/latest" },
        { "https://a.example/api/latest?x=1", "latest2?y=2", "https://a.example/api/latest2?y=2" },
        { "https://a.example", "latest", "https://a.example/latest" },
        { "https://a.example:8443/api/x", "/y", "https://a.example:8443/y" },
        { "https://a.example/api/latest?x=1", "  https://b.example/y  ", "https://b.example/y" },
        { "http://a.example/api/x", "http://b.example/y", "http://b.example/y" },
        { "http://a.example/api/x", "https://b.example/y", "https://b.example/y" },
        { "http://a.example/api/x", "//b.example/y", "http://b.example/y" },
        { "https://a.example/api/x", "ftp://b.example/y", "" },
        { "http://a.example/api/x", "file:///etc/passwd", "" },
        { "https://a.example/api/x", "javascript:alert(1)", "" },
        { "https://a.example/api/x", "data:text/html,x", "" },
        { "https://a.example/api/x", "", "" },
        { "https://a.example/api/x", "https://b.example/a b", "" },
        { "https://a.example/api/x", "https://b.example/caf\xC3\xA9", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.from) + " + " + c.location);
        EXPECT_EQ (WebRequest::redirectTarget (c.from, juce::String::fromUTF8 (c.location)), c.target);
    }
}
