#pragma once

#include <atomic>
#include <cstdint>

namespace vantor::synth
{
// The closing flag of the job that runs on this thread, or null. A render or
// place-search job points it at the main window's closing flag for the length of
// the job; the flag holds 0 while the window lives and 1 once it is closing, so a
// long synthesis loop can give up early. The synthesis only ever reads it.
// constinit: statically initialised, so every access is a plain thread-local load
// with no initialisation wrapper in between (which the sanitizers misread).
extern thread_local constinit const std::atomic<std::uint8_t>* stopFlag;

// Points this thread's stop flag at `flag` for the life of the guard, then back.
class StopScope
{
public:
    explicit StopScope (const std::atomic<std::uint8_t>* flag) : previous (stopFlag) { stopFlag = flag; }
    ~StopScope() { stopFlag = previous; }
    StopScope (const StopScope&) = delete;
    StopScope& operator= (const StopScope&) = delete;

private:
    const std::atomic<std::uint8_t>* previous;
};
}
