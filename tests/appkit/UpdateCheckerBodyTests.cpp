#include "appkit/UpdateCheckerBody.h"

#include "FakeRequest.h"

#include <gtest/gtest.h>

using namespace quorvane::appkit;
using namespace testing_support;
using updatecheck::maxBodyBytes;
using updatecheck::readBody;

namespace
{
const auto never = [] { return false; };

updatecheck::Body readFake (FakeAnswer answer, std::shared_ptr<RequestLog> log, int timeoutMs = 5000,
                            const std::function<bool()>& stop = never)
{
    FakeRequest request (std::move (answer), log, nullptr);
    return readBody (request, timeoutMs, stop);
}
}

TEST (UpdateCheckerBody, CompleteOnlyWhenTheRequestEndsWholeAndInBounds)
{
    const struct
    {
        const char* name;
        std::size_t size;
        bool requestSaysComplete;
        bool complete;
        std::size_t kept;
    } cases[] = {
        { "small", 300, true, true, 300 },
        { "ended early", 300, false, false, 300 },
        { "one byte below the limit", maxBodyBytes - 1, true, true, maxBodyBytes - 1 },
        { "at the limit", maxBodyBytes, true, false, maxBodyBytes },
        { "beyond the limit", 3 * maxBodyBytes, true, false, maxBodyBytes },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto log = std::make_shared<RequestLog>();
        FakeAnswer answer;
        answer.body = std::string (c.size, 'b');
        answer.complete = c.requestSaysComplete;
        const auto body = readFake (answer, log);
        EXPECT_EQ (body.complete, c.complete);
        EXPECT_EQ (body.bytes.size(), c.kept);
        EXPECT_LE (log->largestRead, updatecheck::pieceBytes);
    }
}

TEST (UpdateCheckerBody, StopsAtTheDeadlineOrWhenAskedTo)
{
    auto log = std::make_shared<RequestLog>();
    FakeAnswer slow;
    slow.body = std::string (200 * 1024, 's');
    slow.readDelay = std::chrono::milliseconds (20);

    // 2 x 50 ms allow a handful of 20 ms pieces, far from the whole body.
    const auto started = juce::Time::getMillisecondCounterHiRes();
    const auto late = readFake (slow, log, 50);
    EXPECT_FALSE (late.complete);
    EXPECT_LT (late.bytes.size(), slow.body.size());
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 2000.0);

    int pieces = 0;
    const auto stopped = readFake (slow, log, 5000, [&] { return ++pieces > 3; });
    EXPECT_FALSE (stopped.complete);
    EXPECT_EQ (stopped.bytes.size(), 3u * 1024);

    // An end that comes after the deadline is not in time either.
    FakeAnswer endsLate;
    endsLate.readDelay = std::chrono::milliseconds (150);
    EXPECT_FALSE (readFake (endsLate, log, 50).complete);
}
