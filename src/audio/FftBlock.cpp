#include "audio/FftBlock.h"

#include <fftw3.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

namespace vantor::app
{
namespace
{
bool isAligned (const void* p) noexcept
{
    return (reinterpret_cast<std::uintptr_t> (p) & (AlignedBuffer::alignment - 1)) == 0;
}

// Threads waiting for the planner to make or destroy plans they need now.
std::atomic<int> plannersWaiting { 0 };

// The planner mutex, taken in turn. A measuring plan holds the planner for a tenth
// of a second or more, and a thread that takes the mutex again at once can keep a
// waiting one out for the whole measuring; so measuring waits until nobody else is
// waiting, and a thread that needs a plan now waits at most for one measured plan.
std::unique_lock<std::mutex> lockPlanner (bool measuring)
{
    if (! measuring)
    {
        plannersWaiting.fetch_add (1, std::memory_order_relaxed);
        std::unique_lock<std::mutex> lock (FftBlock::plannerMutex());
        plannersWaiting.fetch_sub (1, std::memory_order_relaxed);
        return lock;
    }
    for (;;)
    {
        while (plannersWaiting.load (std::memory_order_relaxed) > 0)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        std::unique_lock<std::mutex> lock (FftBlock::plannerMutex());
        if (plannersWaiting.load (std::memory_order_relaxed) == 0)
            return lock;
    }
}
}

std::mutex& FftBlock::plannerMutex()
{
    static std::mutex m;
    return m;
}

FftBlock::~FftBlock() { release(); }

FftBlock::FftBlock (FftBlock&& other) noexcept
    : forwardPlan (std::exchange (other.forwardPlan, nullptr)),
      inversePlan (std::exchange (other.inversePlan, nullptr)),
      input (std::move (other.input)),
      output (std::move (other.output)),
      work (std::move (other.work)),
      n (std::exchange (other.n, 0))
{
}

FftBlock& FftBlock::operator= (FftBlock&& other) noexcept
{
    if (this != &other)
    {
        release();
        forwardPlan = std::exchange (other.forwardPlan, nullptr);
        inversePlan = std::exchange (other.inversePlan, nullptr);
        input = std::move (other.input);
        output = std::move (other.output);
        work = std::move (other.work);
        n = std::exchange (other.n, 0);
    }
    return *this;
}

bool FftBlock::setup (int size, Planning planning)
{
    release();
    if (size < minSize || size > maxSize || (size & (size - 1)) != 0)
        return false;
    if (! input.allocate ((std::size_t) size) || ! output.allocate ((std::size_t) size)
        || ! work.allocate ((std::size_t) size + 2))
    {
        release();
        return false;
    }

    // Estimate plans are the default because measuring would stall the thread that
    // plans for most of a second; measured wisdom, where present, still gives the
    // measured plan. The two plans are made under separate locks, so that another
    // thread waits at most for one of them.
    const bool measuring = planning == Planning::measure;
    const unsigned rigor = measuring                          ? FFTW_MEASURE
                           : planning == Planning::wisdomOnly ? FFTW_MEASURE | FFTW_WISDOM_ONLY
                                                              : FFTW_ESTIMATE;
    auto* spectrum = reinterpret_cast<fftwf_complex*> (work.data());
    {
        const auto lock = lockPlanner (measuring);
        forwardPlan = fftwf_plan_dft_r2c_1d (size, input.data(), spectrum, rigor);
    }
    if (forwardPlan != nullptr)
    {
        const auto lock = lockPlanner (measuring);
        inversePlan = fftwf_plan_dft_c2r_1d (size, spectrum, output.data(), rigor | FFTW_DESTROY_INPUT);
    }
    if (forwardPlan == nullptr || inversePlan == nullptr)
    {
        release();
        return false;
    }
    if (planning == Planning::measure)
    {
        // Measuring ran the transforms on the buffers.
        input.clear();
        output.clear();
        work.clear();
    }
    n = size;
    return true;
}

void FftBlock::release()
{
    if (forwardPlan != nullptr || inversePlan != nullptr)
    {
        const auto lock = lockPlanner (false);
        if (forwardPlan != nullptr)
            fftwf_destroy_plan (static_cast<fftwf_plan> (forwardPlan));
        if (inversePlan != nullptr)
            fftwf_destroy_plan (static_cast<fftwf_plan> (inversePlan));
    }
    forwardPlan = nullptr;
    inversePlan = nullptr;
    input.release();
    output.release();
    work.release();
    n = 0;
}

void FftBlock::forward (const float* block, float* spectrum) noexcept
{
    if (n == 0)
        return;
    // New-array execution needs arrays aligned as the planning ones were; a block
    // that is not gets copied into the aligned input buffer first. The real-to-
    // complex transform leaves its input intact.
    const float* source = block;
    if (! isAligned (block))
    {
        std::memcpy (input.data(), block, sizeof (float) * (std::size_t) n);
        source = input.data();
    }
    float* destination = isAligned (spectrum) ? spectrum : work.data();
    fftwf_execute_dft_r2c (static_cast<fftwf_plan> (forwardPlan), const_cast<float*> (source),
                           reinterpret_cast<fftwf_complex*> (destination));
    if (destination != spectrum)
        std::memcpy (spectrum, destination, sizeof (float) * (std::size_t) (n + 2));
}

void FftBlock::inverseUnscaled (const float* spectrum, float* block) noexcept
{
    if (n == 0)
        return;
    // The complex-to-real transform destroys its input: run it on a copy.
    std::memcpy (work.data(), spectrum, sizeof (float) * (std::size_t) (n + 2));
    float* destination = isAligned (block) ? block : output.data();
    fftwf_execute_dft_c2r (static_cast<fftwf_plan> (inversePlan),
                           reinterpret_cast<fftwf_complex*> (work.data()), destination);
    if (destination != block)
        std::memcpy (block, destination, sizeof (float) * (std::size_t) n);
}

void FftBlock::inverseDestroying (float* spectrum, float* block) noexcept
{
    if (n == 0)
        return;
    if (! isAligned (spectrum))
    {
        inverseUnscaled (spectrum, block);
        return;
    }
    float* destination = isAligned (block) ? block : output.data();
    fftwf_execute_dft_c2r (static_cast<fftwf_plan> (inversePlan), reinterpret_cast<fftwf_complex*> (spectrum), destination);
    if (destination != block)
        std::memcpy (block, destination, sizeof (float) * (std::size_t) n);
}

void FftBlock::inverse (const float* spectrum, float* block) noexcept
{
    if (n == 0)
        return;
    inverseUnscaled (spectrum, block);
    const float scale = 1.0f / (float) n;
    for (int i = 0; i < n; ++i)
        block[i] *= scale;
}

void FftBlock::multiplyAccumulate (const float* a, const float* b, float* accumulator) const noexcept
{
    if (n > 0)
        complexMultiplyAccumulate (a, b, accumulator, n / 2 + 1);
}
}
