#pragma once

// A scripted stand-in for the update checker's web request: what connect answers, the
// status, the body handed out piece by piece and whether it counts as complete. A
// shared log tells the test what the checker asked for and did.

#include "appkit/UpdateChecker.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace testing_support
{
struct FakeAnswer
{
    bool connects = true;
    int status = 200;
    std::string body;
    bool complete = true; // what isComplete says once the body has been read
    std::chrono::milliseconds readDelay { 0 };
};

// Holds connect until opened (or until the request is cancelled).
class Gate
{
public:
    void open()
    {
        const std::scoped_lock guard (lock);
        isOpen = true;
        changed.notify_all();
    }

    void waitUntilOpen (const std::atomic<bool>& cancelled)
    {
        std::unique_lock guard (lock);
        changed.wait_for (guard, std::chrono::seconds (20), [&] { return isOpen || cancelled.load(); });
    }

    // After the cancelled flag was set: taking the lock first means a waiter either
    // sees the flag or is already waiting for this notification.
    void wake()
    {
        { const std::scoped_lock guard (lock); }
        changed.notify_all();
    }

private:
    std::mutex lock;
    std::condition_variable changed;
    bool isOpen = false;
};

struct RequestLog
{
    std::mutex lock;
    juce::String url;
    juce::String headers;
    int timeoutMs = 0;
    std::atomic<int> created { 0 };
    std::atomic<int> connecting { 0 };
    std::atomic<int> cancelled { 0 };
    std::atomic<int> largestRead { 0 };
};

class FakeRequest final : public quorvane::appkit::UpdateChecker::Request
{
public:
    FakeRequest (FakeAnswer a, std::shared_ptr<RequestLog> l, std::shared_ptr<Gate> g)
        : answer (std::move (a)), log (std::move (l)), gate (std::move (g)) {}

    bool connect() override
    {
        ++log->connecting;
        if (gate != nullptr)
            gate->waitUntilOpen (cancelledFlag);
        return answer.connects && ! cancelledFlag;
    }

    int statusCode() override { return answer.status; }

    int read (void* destination, int maxBytes) override
    {
        log->largestRead = std::max (log->largestRead.load(), maxBytes);
        if (cancelledFlag)
            return 0;
        std::this_thread::sleep_for (answer.readDelay);
        const auto count = std::min (std::size_t (maxBytes), answer.body.size() - position);
        std::memcpy (destination, answer.body.data() + position, count);
        position += count;
        return int (count);
    }

    bool isComplete() override { return answer.complete && position == answer.body.size(); }

    void cancel() override
    {
        cancelledFlag = true;
        ++log->cancelled;
        if (gate != nullptr)
            gate->wake();
    }

private:
    FakeAnswer answer;
    std::shared_ptr<RequestLog> log;
    std::shared_ptr<Gate> gate;
    std::atomic<bool> cancelledFlag { false };
    std::size_t position = 0;
};

// A request factory that records each request in log and answers with answer.
inline quorvane::appkit::UpdateChecker::RequestFactory scripted (FakeAnswer answer,
                                                                std::shared_ptr<RequestLog> log,
                                                                std::shared_ptr<Gate> gate = nullptr)
{
    return [=] (const juce::String& url, const juce::String& headers, int timeoutMs) {
        {
            const std::scoped_lock guard (log->lock);
            log->url = url;
            log->headers = headers;
            log->timeoutMs = timeoutMs;
        }
        ++log->created;
        return std::make_unique<FakeRequest> (answer, log, gate);
    };
}
}
