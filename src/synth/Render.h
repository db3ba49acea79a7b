#pragma once

#include "synth/Cab.h"
#include "synth/StopFlag.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <exception>
#include <future>
#include <thread>
#include <vector>

namespace vantor::synth
{
// The impulse response of one microphone: the per-bin model over bins 1..N/2 (in
// blocks of eight, BinResponse.h), completed to a Hermitian spectrum,
// inverse-transformed, cut to the Cab's length and faded out over its tail; finally
// the DC the cut leaves is taken out as a sin^4 pulse spanning the whole IR, so the IR
// sums to zero. N is a power of two; with a room it may be doubled so the room's tail
// fits. `single` non-zero keeps every bin on the calling thread. A render works in a
// workspace kept from earlier renders (RenderWorkspace.h); its samples do not depend
// on the number of threads nor on what the workspace served before.
// A Cab without drivers gives N zeros. An N that is not a power of two of at least 2,
// or an IR that would hold a non-finite sample, is reported as failure: an empty
// result. A render the stop flag cut short gives zeros of the normal length.
std::vector<double> render (const Cab& cab, unsigned long N, unsigned long single);

// Calls fn(i) once for every i in 1 .. count-1, spread over up to four runners (the
// calling thread and up to three started ones, never more than there are indices).
// Each runner takes the next index not yet taken, so the indices go where the work is
// done fastest whatever each one costs; every runner's indices increase. Before each
// index a runner checks the stop flag of the calling thread and gives up once the
// flag is set. Every started runner is waited for before this returns or passes an
// exception on.
template <typename Fn>
void forEachBin (unsigned long count, Fn&& fn, unsigned long single)
{
    const std::atomic<std::uint8_t>* const stop = stopFlag;
    if (count < 2)
        return;

    unsigned long threads = 1;
    if (single == 0)
    {
        const unsigned hardware = std::thread::hardware_concurrency();
        threads = std::min<unsigned long> (hardware == 0 ? 1 : std::min (hardware, 4u), count - 1);
    }

    std::atomic<unsigned long> next { 1 };
    auto run = [&fn, &next, count, stop] (bool caller) {
        for (;;)
        {
            if (stop != nullptr)
            {
                const auto flag = stop->load (std::memory_order_relaxed);
                if (caller ? flag == 1 : flag != 0)
                    return;
            }
            const unsigned long i = next.fetch_add (1, std::memory_order_relaxed);
            if (i >= count)
                return;
            fn (i);
        }
    };

    std::array<std::future<void>, 3> started;
    std::size_t launched = 0;
    std::exception_ptr failure;
    try
    {
        for (unsigned long t = 1; t < threads; ++t)
        {
            started[launched] = std::async (std::launch::async, run, false);
            ++launched;
        }
        run (true);
    }
    catch (...)
    {
        failure = std::current_exception();
    }
    for (std::size_t t = 0; t < launched; ++t)
    {
        try
        {
            started[t].get();
        }
        catch (...)
        {
            if (! failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception (failure);
}
}
