#pragma once

// For faults that make a call run practically for ever (an endless loop, exponential
// work): the call runs on the test's thread while a watchdog waits; should it not
// return in time, the test process ends with a message instead of hanging until the
// test runner's own time-out.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace testing_support
{
template <typename Fn>
auto finishesWithin (std::chrono::seconds limit, const char* what, Fn&& fn)
{
    struct Watchdog
    {
        std::mutex lock;
        std::condition_variable returned;
        bool done = false;
        std::thread thread;

        ~Watchdog() // also when fn throws
        {
            {
                const std::lock_guard<std::mutex> guard (lock);
                done = true;
            }
            returned.notify_one();
            thread.join();
        }
    } watchdog;

    watchdog.thread = std::thread ([&watchdog, limit, what] {
        std::unique_lock<std::mutex> guard (watchdog.lock);
        if (! watchdog.returned.wait_for (guard, limit, [&watchdog] { return watchdog.done; }))
        {
            std::fprintf (stderr, "%s did not finish within %lld s\n", what, static_cast<long long> (limit.count()));
            std::_Exit (1);
        }
    });
    return fn();
}
}
