// The checker's thread, its result on the message thread and the settings it writes.

#include "appkit/UpdateChecker.h"

#include "FakeRequest.h"
#include "LoopbackServer.h"
#include "UpdateCheckerFixtures.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <optional>

using namespace quorvane::appkit;
using namespace testing_support;
using Result = UpdateChecker::Result;

namespace
{
const std::string newerWithNotes = R"({"schema":1,"latest":"1.0.10","outdated":true,"url":"https://tallowmere.example/r/1.0.10","notes":"Tighter lows"})";

class UpdateCheckerThreaded : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
    SettingsOnDisk disk;
    std::unique_ptr<juce::PropertiesFile> settings = disk.open();
    std::shared_ptr<RequestLog> log = std::make_shared<RequestLog>();

    UpdateChecker::Config withSettings (UpdateChecker::Config c)
    {
        c.settings = [this] { return settings.get(); };
        return c;
    }

    UpdateChecker::Config answering (FakeAnswer answer, UpdateChecker::Config c = makerConfig())
    {
        c.requestFactory = scripted (std::move (answer), log);
        return withSettings (c);
    }

    static FakeAnswer body (std::string text)
    {
        FakeAnswer a;
        a.body = std::move (text);
        return a;
    }

    // One check, waited for; nothing when no result came.
    static std::optional<Result> checkOnce (UpdateChecker& checker)
    {
        std::optional<Result> result;
        checker.check ([&] (const Result& r) { result = r; });
        pumpUntil ([&] { return result.has_value(); });
        return result;
    }
};
}

TEST_F (UpdateCheckerThreaded, NewerReleaseIsRememberedWithTheTimeOfTheCheck)
{
    UpdateChecker checker (answering (body (newerWithNotes)));
    const auto before = juce::Time::currentTimeMillis();
    const auto result = checkOnce (checker);
    const auto after = juce::Time::currentTimeMillis();

    ASSERT_TRUE (result.has_value());
    EXPECT_TRUE (result->ok);
    EXPECT_TRUE (result->newer);
    EXPECT_TRUE (result->answered);
    EXPECT_EQ (result->version, "1.0.10");
    EXPECT_EQ (result->url, "https://tallowmere.example/r/1.0.10");
    EXPECT_EQ (result->notes, "Tighter lows");

    EXPECT_EQ (disk.stored ("updateLastSeenLatest"), "1.0.10");
    const auto checked = disk.stored ("updateLastCheckEpoch");
    EXPECT_TRUE (checked.containsOnly ("0123456789"));
    EXPECT_GE (checked.getLargeIntValue(), before);
    EXPECT_LE (checked.getLargeIntValue(), after);

    const std::scoped_lock guard (log->lock);
    EXPECT_EQ (log->url, "https://tallowmere.example/api/latest?product=tallowmere-bass-loftwright&v=0.6.2");
    EXPECT_EQ (log->headers, "User-Agent: bass-loftwright-UpdateChecker\r\nAccept: application/json");
    EXPECT_EQ (log->timeoutMs, 5000);
}

TEST_F (UpdateCheckerThreaded, SettingsWrittenForEachOutcome)
{
    FakeAnswer notReached;
    notReached.connects = false;
    FakeAnswer notFound = body ("not found");
    notFound.status = 404;
    FakeAnswer cutShort = body (newerWithNotes);
    cutShort.complete = false;
    const std::string sameVersion = R"({"schema":1,"latest":"0.6.2","outdated":false})";
    const std::string gitHubNewer = R"({"tag_name":"v2.0.0","html_url":"https://github.com/tallowmere/loftwright/releases/tag/v2.0.0"})";

    const struct
    {
        const char* name;
        UpdateChecker::Config config;
        FakeAnswer answer;
        bool ok;
        bool answered;
        const char* lastSeen; // after the check; it was "9.9.9" before
        bool timeWritten;
    } cases[] = {
        { "maker: no newer release", makerConfig(), body (sameVersion), true, true, "", true },
        { "maker: unusable answer", makerConfig(), body (R"({"schema":1.0,"latest":"1.0.10","outdated":true})"), false, true, "9.9.9", true },
        { "maker: answer cut short", makerConfig(), cutShort, false, true, "9.9.9", true },
        { "maker: not found", makerConfig(), notFound, false, true, "9.9.9", true },
        { "maker: not reached", makerConfig(), notReached, false, false, "9.9.9", false },
        { "GitHub: newer release", gitHubConfig(), body (gitHubNewer), true, true, "2.0.0", true },
        { "GitHub: unusable answer", gitHubConfig(), body ("[]"), false, true, "9.9.9", false },
        { "GitHub: not found", gitHubConfig(), notFound, false, true, "9.9.9", false },
        { "GitHub: not reached", gitHubConfig(), notReached, false, false, "9.9.9", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        settings->clear();
        settings->setValue ("updateLastSeenLatest", "9.9.9");
        ASSERT_TRUE (settings->save());
        UpdateChecker checker (answering (c.answer, c.config));
        // A change of the application's own, not saved yet: it is saved with the
        // checker's writes, and only then.
        settings->setValue ("sample", "riff:one.flac");
        const auto result = checkOnce (checker);
        ASSERT_TRUE (result.has_value());
        EXPECT_EQ (result->ok, c.ok);
        EXPECT_EQ (result->answered, c.answered);
        EXPECT_EQ (disk.stored ("updateLastSeenLatest"), c.lastSeen);
        EXPECT_EQ (disk.holds ("updateLastCheckEpoch"), c.timeWritten);
        EXPECT_EQ (disk.holds ("sample"), c.timeWritten);
    }
}

TEST_F (UpdateCheckerThreaded, SecondCheckWhileRunningOnlyReplacesTheCallback)
{
    auto gate = std::make_shared<Gate>();
    auto config = withSettings (makerConfig());
    config.requestFactory = scripted (body (newerWithNotes), log, gate);
    UpdateChecker checker (config);

    int firstCalls = 0, secondCalls = 0;
    checker.check ([&] (const Result&) { ++firstCalls; });
    ASSERT_TRUE (pumpUntil ([&] { return log->connecting == 1; }));
    checker.check ([&] (const Result& r) {
        ++secondCalls;
        EXPECT_TRUE (r.ok);
    });
    gate->open();
    ASSERT_TRUE (pumpUntil ([&] { return secondCalls == 1; }));

    // Nothing more arrives later.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    EXPECT_EQ (firstCalls, 0);
    EXPECT_EQ (secondCalls, 1);
    EXPECT_EQ (log->created, 1);
}

TEST_F (UpdateCheckerThreaded, CallbackMayStartTheNextCheck)
{
    UpdateChecker checker (answering (body (newerWithNotes)));
    std::optional<Result> second;
    checker.check ([&] (const Result&) { checker.check ([&] (const Result& r) { second = r; }); });
    ASSERT_TRUE (pumpUntil ([&] { return second.has_value(); }));
    EXPECT_TRUE (second->ok);
    EXPECT_EQ (log->created, 2);
}

TEST_F (UpdateCheckerThreaded, UnacceptableConfigurationSendsNothing)
{
    const struct
    {
        juce::String productId;
        juce::String site;
    } cases[] = {
        { "Tallowmere-bass-loftwright", "https://tallowmere.example" },
        { juce::String::repeatedString ("a", 65), "https://tallowmere.example" },
        { "tallowmere-bass-loftwright", "http://tallowmere.example" },
        { "tallowmere-bass-loftwright", "https://tallowmere.example/" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.productId + " " + c.site);
        auto config = makerConfig();
        config.productId = c.productId;
        config.site = c.site;
        UpdateChecker checker (answering (body (newerWithNotes), config));
        const auto result = checkOnce (checker);
        ASSERT_TRUE (result.has_value());
        EXPECT_FALSE (result->ok);
        EXPECT_FALSE (result->answered);
    }
    EXPECT_EQ (log->created, 0);
    EXPECT_FALSE (disk.holds ("updateLastCheckEpoch"));
}

TEST_F (UpdateCheckerThreaded, MissingRequestIsAFailure)
{
    auto config = withSettings (makerConfig());
    config.requestFactory = [] (const juce::String&, const juce::String&, int) { return std::unique_ptr<UpdateChecker::Request>(); };
    UpdateChecker checker (config);
    const auto result = checkOnce (checker);
    ASSERT_TRUE (result.has_value());
    EXPECT_FALSE (result->ok);
    EXPECT_FALSE (result->answered);
}

TEST_F (UpdateCheckerThreaded, DestroyedDuringACheckCancelsItAndReportsNothing)
{
    auto gate = std::make_shared<Gate>();
    auto config = withSettings (makerConfig());
    config.requestFactory = scripted (body (newerWithNotes), log, gate);
    bool called = false;
    {
        UpdateChecker checker (config);
        checker.check ([&] (const Result&) { called = true; });
        ASSERT_TRUE (pumpUntil ([&] { return log->connecting == 1; }));
    }
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_EQ (log->cancelled, 1);
    EXPECT_FALSE (called);
    EXPECT_FALSE (disk.holds ("updateLastCheckEpoch"));
}

namespace
{
// The checker insists on an https site; this factory sends its request to the
// loopback server instead, with the same path and header lines.
UpdateChecker::RequestFactory toLoopback (const std::string& origin)
{
    return [origin] (const juce::String& url, const juce::String& headers, int timeoutMs) -> std::unique_ptr<UpdateChecker::Request> {
        const auto path = url.fromFirstOccurrenceOf ("https://tallowmere.example", false, false);
        return std::make_unique<UpdateChecker::WebRequest> (juce::String (origin) + path, headers, timeoutMs);
    };
}
}

TEST_F (UpdateCheckerThreaded, ChecksThroughTheWebRequest)
{
    LoopbackServer server ([] (const std::string& path, LoopbackServer::Reply& reply) {
        if (path == "/api/latest?product=tallowmere-bass-loftwright&v=0.6.2")
            reply.sendAnswer (200, "Content-Length: " + std::to_string (newerWithNotes.size()) + "\r\n", newerWithNotes);
        else
            reply.sendAnswer (404, "Content-Length: 0\r\n", "");
    });
    auto config = withSettings (makerConfig());
    config.requestFactory = toLoopback (server.url (""));
    UpdateChecker checker (config);
    const auto result = checkOnce (checker);
    ASSERT_TRUE (result.has_value());
    EXPECT_TRUE (result->ok);
    EXPECT_EQ (result->version, "1.0.10");
    EXPECT_EQ (disk.stored ("updateLastSeenLatest"), "1.0.10");

    const auto head = server.requestHeads().at (0);
    EXPECT_NE (head.find ("\r\nUser-Agent: bass-loftwright-UpdateChecker\r\n"), std::string::npos);
    EXPECT_NE (head.find ("\r\nAccept: application/json\r\n"), std::string::npos);
}

TEST_F (UpdateCheckerThreaded, RefusedConnectionIsNotReached)
{
    auto config = withSettings (makerConfig());
    config.requestFactory = toLoopback ("http://127.0.0.1:" + std::to_string (LoopbackServer::closedPort()));
    UpdateChecker checker (config);
    const auto result = checkOnce (checker);
    ASSERT_TRUE (result.has_value());
    EXPECT_FALSE (result->ok);
    EXPECT_FALSE (result->answered);
    EXPECT_FALSE (disk.holds ("updateLastCheckEpoch"));
}

TEST_F (UpdateCheckerThreaded, DestroyedDuringASlowDownloadReturnsInTime)
{
    // About 150 bytes a second: above curl's stall limit, so one 1 KiB read would
    // block for several seconds unless the request is cancelled.
    std::atomic<bool> dripping { false };
    LoopbackServer server ([&] (const std::string&, LoopbackServer::Reply& reply) {
        bool sending = reply.sendAnswer (200, "Content-Length: 1000000\r\n", "{");
        dripping = true;
        while (sending)
            sending = reply.pause (std::chrono::milliseconds (100)) && reply.send (std::string (15, ' '));
    });
    auto config = withSettings (makerConfig());
    config.timeoutMs = 1000;
    config.requestFactory = toLoopback (server.url (""));
    bool called = false;

    auto checker = std::make_unique<UpdateChecker> (config);
    checker->check ([&] (const Result&) { called = true; });
    ASSERT_TRUE (pumpUntil ([&] { return dripping.load(); }));
    juce::Thread::sleep (300);

    const auto started = juce::Time::getMillisecondCounterHiRes();
    checker.reset();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 1000.0 + 3000.0);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_FALSE (called);
}
