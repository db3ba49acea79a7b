/*
 * Checks when samples written to a ring of 16384 become a snapshot for a reader, and what that
 * snapshot holds. A write publishes once the ring is full and the interval has passed, which
 * raises the ready flag; a read takes the snapshot and lowers the flag. Until that read, later
 * writes leave the snapshot alone. The tests write a rising ramp, so the values tell which samples
 * were kept and whether they are in order. The last test writes and reads on separate threads.
 */
#include "audio/AnalysisTap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using vantor::app::AnalysisTap;

namespace
{
// Writes the sample numbers themselves, so a snapshot shows which samples it holds.
struct Counter
{
    // A float holds whole numbers exactly up to 16777216, far above what these tests write, so
    // exact comparison works.
    float next = 0.0f;

    void write (AnalysisTap& tap, int n)
    {
        std::vector<float> block ((size_t) n);
        for (auto& s : block)
            s = next++;
        tap.write (block.data(), n);
    }
};
}

// The expected values are a thirtieth of a second, rounded, but at least 256: 8000 / 30 gives 267,
// while 4000 / 30 would give 133 and is raised to 256.
TEST (AnalysisTap, PublishIntervalFollowsRate)
{
    EXPECT_EQ (AnalysisTap::intervalFor (48000.0), 1600);
    EXPECT_EQ (AnalysisTap::intervalFor (8000.0), 267);
    EXPECT_EQ (AnalysisTap::intervalFor (4000.0), 256);

    AnalysisTap tap;
    EXPECT_EQ (tap.publishInterval, 1600);
    tap.reset (8000.0);
    EXPECT_EQ (tap.publishInterval, 267);
    EXPECT_EQ (tap.sampleRate.load(), 8000.0);
}

TEST (AnalysisTap, FirstPublicationOnceTheRingIsFull)
{
    AnalysisTap tap;
    tap.enabled = true;
    Counter counter;
    for (int i = 0; i < 125; ++i)
        counter.write (tap, 128); // 16000 samples
    EXPECT_FALSE (tap.buffer->ready.load());

    // The ring lacks 384 samples, but publication comes at the end of the block. With 16512
    // samples written, the snapshot holds numbers 128 to 16511.
    counter.write (tap, 512);
    ASSERT_TRUE (tap.buffer->ready.load());

    std::vector<float> snapshot (AnalysisTap::size);
    int order = 0, fresh = 0;
    ASSERT_TRUE (tap.read (snapshot.data(), &order, &fresh));
    EXPECT_EQ (order, 14);
    // The count of new samples stops at the ring's length, although 16512 were written. The order
    // above is its power of two: 2^14 = 16384.
    EXPECT_EQ (fresh, 16384);
    EXPECT_EQ (tap.buffer->count, 16384);
    // Oldest first; the last sample is the newest of the block that published.
    for (int i = 0; i < AnalysisTap::size; ++i)
        ASSERT_EQ (snapshot[(size_t) i], (float) (16512 - 16384 + i));
    EXPECT_FALSE (tap.buffer->ready.load());
}

TEST (AnalysisTap, WithoutReaderExactlyOnePublication)
{
    AnalysisTap tap;
    tap.enabled = true;
    Counter counter;
    // Writes 40000 samples without a read. The ring fills in block 164, after 16400 samples, so
    // the snapshot must end at 16399 however much follows.
    for (int i = 0; i < 400; ++i)
        counter.write (tap, 100);

    std::vector<float> snapshot (AnalysisTap::size);
    int fresh = 0;
    ASSERT_TRUE (tap.read (snapshot.data(), nullptr, &fresh));
    // The one publication happened in the block that completed the ring.
    EXPECT_EQ (snapshot.back(), 16399.0f);
    EXPECT_EQ (fresh, 16384);
    // The first read used up the only snapshot; the later blocks must not have left another one
    // waiting.
    EXPECT_FALSE (tap.read (snapshot.data()));
}

TEST (AnalysisTap, LaterPublicationsWaitForTheInterval)
{
    struct Case
    {
        double rate;
        int interval;
    };
    for (const auto& c : { Case { 48000.0, 1600 }, Case { 8000.0, 267 }, Case { 4000.0, 256 } })
    {
        SCOPED_TRACE (c.rate);
        AnalysisTap tap;
        tap.enabled = true;
        tap.reset (c.rate);
        Counter counter;
        counter.write (tap, AnalysisTap::size);
        // Reading into null takes the snapshot without copying it, which frees the way for the
        // next publication.
        ASSERT_TRUE (tap.read (nullptr));

        // One sample at a time: the next snapshot appears exactly `interval` later.
        for (int k = 1; k < c.interval; ++k)
        {
            counter.write (tap, 1);
            ASSERT_FALSE (tap.buffer->ready.load()) << k;
        }
        counter.write (tap, 1);
        std::vector<float> snapshot (AnalysisTap::size);
        int fresh = 0;
        ASSERT_TRUE (tap.read (snapshot.data(), nullptr, &fresh));
        EXPECT_EQ (fresh, c.interval);
        // At 48 kHz the newest sample is number 16384 + 1600 - 1 = 17983.
        EXPECT_EQ (snapshot.back(), (float) (AnalysisTap::size + c.interval - 1));
    }
}

TEST (AnalysisTap, DisabledRecordsNothingAndResetKeepsTheSnapshot)
{
    AnalysisTap tap;
    Counter counter;
    // The tap ignores these samples but the counter moves on, so the next write carries 20000 to
    // 39999.
    counter.write (tap, 20000);
    EXPECT_EQ (tap.buffer->written, 0u);

    tap.enabled = true;
    counter.write (tap, 20000); // one block longer than the ring
    std::vector<float> snapshot (AnalysisTap::size);
    ASSERT_TRUE (tap.buffer->ready.load());
    EXPECT_EQ (tap.buffer->snapshot[AnalysisTap::size - 1], 39999.0f);

    // A device start: the published snapshot is still there to read, and the
    // next one needs a full ring again.
    tap.reset (48000.0);
    ASSERT_TRUE (tap.read (snapshot.data()));
    EXPECT_EQ (snapshot.back(), 39999.0f);
    // One sample short of a full ring: samples from before the reset must not count towards the
    // next publication.
    counter.write (tap, AnalysisTap::size - 1);
    EXPECT_FALSE (tap.buffer->ready.load());
    counter.write (tap, 1);
    EXPECT_TRUE (tap.buffer->ready.load());
}

TEST (AnalysisTapThreaded, SnapshotsAreNeverTorn)
{
    AnalysisTap tap;
    tap.enabled = true;
    // The interval becomes 256 samples, four of the writer's blocks.
    tap.reset (4000.0); // publish as often as allowed

    std::atomic<bool> done { false };
    std::thread audio ([&]
    {
        std::vector<float> block (64);
        float next = 0.0f;
        for (int i = 0; i < 6000; ++i)
        {
            for (auto& s : block)
            {
                s = next;
                next = next >= 4.0e6f ? 0.0f : next + 1.0f;
            }
            tap.write (block.data(), 64);
        }
        done = true;
    });

    std::vector<float> snapshot (AnalysisTap::size);
    int reads = 0;
    // The flag is set after the last write, so once it is seen, checking ready again catches a
    // snapshot published at the very end.
    while (! done || tap.buffer->ready.load())
    {
        if (! tap.read (snapshot.data()))
        {
            std::this_thread::yield();
            continue;
        }
        ++reads;
        // Neighbours in the ramp differ by one, so a snapshot overwritten during the copy would
        // show a jump.
        for (int i = 1; i < AnalysisTap::size; ++i)
        {
            if (snapshot[(size_t) i] != 0.0f)
            {
                ASSERT_EQ (snapshot[(size_t) i], snapshot[(size_t) i - 1] + 1.0f) << i;
            }
        }
    }
    audio.join();
    // Without a single read the comparisons above would have proved nothing.
    EXPECT_GT (reads, 0);
}
