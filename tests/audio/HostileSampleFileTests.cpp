// Sample files made to hurt the engine: frames too large for the framework's readers,
// absurd sample rates, chunk sizes that lie, and a FIFO. Each is refused while the
// previous file keeps playing; honest files of the same kinds still load.

#include "PlayingSampleFixture.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using namespace sample_bytes;

class HostileSampleFiles : public PlayingSample
{
};
}

TEST_F (HostileSampleFiles, ThePlayingFileIsHeard)
{
    // 16384 / 32768 on both channels of the transport, averaged.
    EXPECT_NEAR (level, 0.5f, 1e-4);
}

TEST_F (HostileSampleFiles, FramesTooLargeForTheReaderAreRefused)
{
    // One frame each, just over 5,760 bytes; the framework's reader would spin on them.
    expectRefused ("1921x24.wav", riff (fmt (1921, 24, 48000) + chunk ("data", std::string (1921 * 3, '\0'))));
    expectRefused ("2881x16.wav", riff (fmt (2881, 16, 48000) + chunk ("data", std::string (2881 * 2, '\0'))));
    expectRefused ("1441xfloat.wav", riff (fmt (1441, 32, 48000, 3) + chunk ("data", std::string (1441 * 4, '\0'))));
    expectRefused ("1921x24.aiff", form (comm (1921, 1, 24, 48000) + ssnd (std::string (1921 * 3, '\0'))));
    // Two channels of 30,000-bit samples: AIFF puts no bound on the sample size.
    expectRefused ("30000-bit.aiff", form (comm (2, 1, 30000, 48000) + ssnd (std::string (7500, '\0'))));
    expectRefused ("65 channels.wav", wav16 (10, 65, 48000));
}

TEST_F (HostileSampleFiles, SampleRatesOutsideEightKilohertzTo768AreRefused)
{
    for (std::uint32_t rate : { 2147483647u, 20000000u, 3000000u, 768001u, 7999u })
        expectRefused ("rate " + std::to_string (rate) + ".wav", wav16 (100, 1, rate));
}

TEST_F (HostileSampleFiles, ChunksThatLieAreRefused)
{
    const std::string frames = samples16 (100, 1, 1000);
    const std::string framesBig = samples16 (100, 1, 1000, true);

    // A data chunk that claims 40 bytes more than the file holds: fewer than the header,
    // so the file's own size would have passed it.
    expectRefused ("short data.wav", riff (fmt (1, 16, 48000) + chunk ("data", frames, false, (std::int64_t) frames.size() + 40)));
    // A metadata chunk after the data that reaches past the end of the file.
    expectRefused ("long list.wav", riff (fmt (1, 16, 48000) + chunk ("data", frames) + chunk ("LIST", "INFO", false, 1000)));
    // A metadata chunk of nearly 4 GiB, which the framework would allocate on every load.
    expectRefused ("huge smpl.wav", riff (fmt (1, 16, 48000) + chunk ("data", frames) + chunk ("smpl", "", false, 0xFFFFFFF0)));
    expectRefused ("huge inst.aiff", form (comm (1, 100, 16, 48000) + ssnd (framesBig) + chunk ("INST", "", true, 0xFFFFFFF0)));
    // COMM after SSND promises 1,000 frames where SSND holds 100; a trailing chunk makes
    // the file long enough for them.
    expectRefused ("lying comm.aiff",
                   form (ssnd (framesBig) + comm (1, 1000, 16, 48000) + chunk ("APPL", std::string (2000, 'x'), true)));
    // An SSND offset that points past its own chunk.
    expectRefused ("lying offset.aiff",
                   form (comm (1, 100, 16, 48000) + chunk ("SSND", big (1000, 4) + big (0, 4) + framesBig, true)
                         + chunk ("APPL", std::string (2000, 'x'), true)));
}

TEST_F (HostileSampleFiles, AFifoIsRefusedWithoutOpeningIt)
{
    const auto path = home.root() / "pipe.wav";
    ASSERT_EQ (::mkfifo (path.c_str(), 0600), 0);

    // Opening a FIFO for reading waits for a writer. Should the engine open it, the
    // watchdog plays that writer, so the test ends and fails instead of hanging.
    std::mutex lock;
    std::condition_variable returned;
    bool done = false;
    std::atomic<bool> hadToRelease { false };
    std::thread watchdog ([&] {
        std::unique_lock<std::mutex> guard (lock);
        if (returned.wait_for (guard, std::chrono::seconds (10), [&] { return done; }))
            return;
        hadToRelease = true;
        const int fd = ::open (path.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close (fd);
    });
    const bool loaded = engine.loadFile (juce::File (path.string()));
    {
        const std::lock_guard<std::mutex> guard (lock);
        done = true;
    }
    returned.notify_one();
    watchdog.join();

    EXPECT_FALSE (loaded);
    EXPECT_FALSE (hadToRelease.load());
    expectStillPlaying();
}

TEST_F (HostileSampleFiles, HonestFilesOfTheSameKindsStillLoad)
{
    // Longer than the framework's looping source needs: it wraps at most once a block,
    // so a file must outlast a block even at a 16-fold resampling ratio.
    const int n = 20000;
    const std::string frames = samples16 (n, 1, 8192);
    const std::string framesBig = samples16 (n, 1, 8192, true);
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        { "8 kHz.wav", wav16 (n, 1, 8000, 8192) },
        { "768 kHz.wav", wav16 (n, 1, 768000, 8192) },
        { "64 channels.wav", wav16 (1000, 64, 48000, 8192) },
        { "64 channels of 24 bits.wav", [] {
              std::string data;
              for (int i = 0; i < 64 * 1000; ++i)
                  data += little (0x200000, 3);
              return riff (fmt (64, 24, 48000) + chunk ("data", data));
          }() },
        // An odd-sized chunk with its pad byte, then the data.
        { "odd chunk.wav", riff (fmt (1, 16, 48000) + chunk ("JUNK", "abc") + chunk ("data", frames)) },
        // A last chunk of odd size whose pad byte is missing.
        { "no pad.wav", [&] {
              auto bytes = riff (fmt (1, 16, 48000) + chunk ("data", frames) + chunk ("note", "abc"));
              bytes.pop_back();
              return bytes;
          }() },
        // Bytes after the end that the RIFF header gives are not the file's chunks.
        { "trailing bytes.wav", wav16 (n, 1, 48000, 8192) + "junk after the riff chunk" },
        // RF64: the true sizes in "ds64", the data chunk's own size field all ones.
        { "rf64.wav", [&] {
              const std::string rest = fmt (1, 16, 48000) + "data" + little (0xFFFFFFFF, 4) + frames;
              const std::uint64_t riffSize = 4 + 8 + 28 + rest.size();
              const std::string ds64 = chunk ("ds64", little (riffSize, 8) + little (frames.size(), 8) + little ((std::uint64_t) n, 8) + little (0, 4));
              return "RF64" + little (0xFFFFFFFF, 4) + "WAVE" + ds64 + rest;
          }() },
        { "plain.aiff", form (comm (1, n, 16, 44100) + ssnd (framesBig)) },
        { "offset and trailing chunk.aiff", form (comm (1, n, 16, 44100) + ssnd (framesBig, 6) + chunk ("NAME", "x", true)) },
        { "comm after ssnd.aiff", form (ssnd (framesBig) + comm (1, n, 16, 44100)) },
    };
    for (const auto& c : cases)
    {
        write (c.name, c.bytes);
        expectPlays (c.name, 0.25f, 1e-3f);
    }
}
