#pragma once

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

namespace vantor::app
{
// Measured FFT plans, kept across runs as FFTW wisdom in a file the caller names.
//
// FftBlock plans quickly (FFTW_ESTIMATE), and an estimate plan takes the measured
// plan for the same transform whenever FFTW holds wisdom for it. This loads that
// wisdom from the file and measures the sizes it lacks, about a second in all, on a
// thread of its own, then saves it; later runs load it and measure nothing. Until it
// is done, FftBlocks get estimate plans. Plans in use are never replaced: the
// measured ones serve the next FftBlock::setup (the convolver's next preparation).
//
// Neither the message thread nor the audio thread waits for the measuring. Every
// planner call takes FftBlock::plannerMutex(), and measuring gives way to threads
// waiting for it, so a FftBlock::setup made meanwhile (a device start) waits at
// most for the one plan being measured, a few tenths of a second on a busy machine;
// an application that starts this after its first device start avoids even that.
class FftWisdom
{
public:
    enum class Outcome
    {
        working,   // still loading or measuring
        loaded,    // the file held every size: nothing was measured or written
        saved,     // sizes were measured, or the file was missing or unreadable; the file is written
        notSaved,  // as saved, but the file could not be written; the wisdom serves this run only
        stopped    // destroyed before the measuring ended: nothing written
    };

    // Starts at once on its own thread: loads `file` (a missing, unreadable or foreign
    // file is measured over), measures each transform size in `sizes` that the
    // wisdom does not cover, and writes the file when anything changed.
    FftWisdom (std::filesystem::path file, std::vector<int> sizes);
    // Asks the thread to stop and joins it: waits at most for the size being measured.
    ~FftWisdom();

    FftWisdom (const FftWisdom&) = delete;
    FftWisdom& operator= (const FftWisdom&) = delete;

    Outcome outcome() const noexcept { return state.load (std::memory_order_acquire); }
    bool isDone() const noexcept { return outcome() != Outcome::working; }
    // Blocks until done. Not for the message thread: for tools and tests.
    void waitUntilDone();

    // True when FFTW holds measured wisdom for both transforms of size n.
    static bool covers (int n);

    // Wisdom files larger than this are not read (a few kilobytes is usual).
    static constexpr long maxFileBytes = 1 << 20;

private:
    void run();

    const std::filesystem::path file;
    const std::vector<int> sizes;
    std::atomic<Outcome> state { Outcome::working };
    std::atomic<bool> stopRequested { false };
    std::thread worker;
};
}
