#include "audio/EncodedSampleBytes.h"
#include "audio/Engine.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

// What loading a sample costs, for the worst metadata the file check lets through
// beside the same audio without metadata (0.1 s, mono, 16-bit, 48 kHz): the time of
// the engine's whole load, and the memory one load takes at its peak (the process's
// peak resident size after a reset, less its size before), as the counter peak_MiB. The
// worst files hold their metadata in holes, so they take no room on the disk.
namespace
{
namespace fs = std::filesystem;
using namespace sample_bytes;
using Pieces = std::vector<std::pair<std::uint64_t, std::string>>;

constexpr int frames = 4800;
constexpr std::int16_t code = 8192;
constexpr std::uint64_t tenMiB = 10 << 20;
constexpr int chunkLimit = 256; // of the file check, for WAV and AIFF chunks and FLAC blocks

const std::string& audio()
{
    static const std::string bytes = samples16 (frames, 1, code);
    return bytes;
}

class BenchFolder
{
public:
    BenchFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "loftwright-bench-XXXXXX").string();
        if (::mkdtemp (pattern.data()) == nullptr)
            std::abort();
        root = pattern;
    }
    ~BenchFolder()
    {
        std::error_code ignored;
        fs::remove_all (root, ignored);
    }

    fs::path root;
};

fs::path write (const char* name, const Pieces& pieces, std::uint64_t size)
{
    static BenchFolder folder;
    const auto path = folder.root / name;
    const int fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || ::ftruncate (fd, (off_t) size) != 0)
        std::abort();
    for (const auto& [at, bytes] : pieces)
        if (::pwrite (fd, bytes.data(), bytes.size(), (off_t) at) != (ssize_t) bytes.size())
            std::abort();
    ::close (fd);
    return path;
}

fs::path write (const char* name, const std::string& bytes)
{
    return write (name, { { 0, bytes } }, bytes.size());
}

// A container header, the audio chunks, then `count` chunks of `claimed` bytes each
// that start with `body`, in holes.
fs::path withMetadataChunks (const char* name, bool aiff, const char* id, const std::string& body, int count,
                             std::uint64_t claimed)
{
    const std::string audioChunks = aiff ? comm (1, frames, 16, 48000) + ssnd (samples16 (frames, 1, code, true))
                                         : fmt (1, 16, 48000) + chunk ("data", audio());
    const std::uint64_t size = 12 + audioChunks.size() + (std::uint64_t) count * (8 + claimed);
    Pieces pieces { { 0, aiff ? "FORM" + big (size - 8, 4) + "AIFF" + audioChunks
                              : "RIFF" + little (size - 8, 4) + "WAVE" + audioChunks } };
    std::uint64_t at = pieces[0].second.size();
    for (int i = 0; i < count; ++i, at += 8 + claimed)
        pieces.push_back ({ at, std::string (id, 4) + (aiff ? big (claimed, 4) : little (claimed, 4)) + body });
    return write (name, pieces, size);
}

fs::path plainWav() { return write ("plain.wav", riff (fmt (1, 16, 48000) + chunk ("data", audio()))); }

fs::path broadcastWav()
{
    std::string cues = little (200, 4);
    for (std::uint64_t i = 0; i < 200; ++i)
        cues += little (i + 1, 4) + little (i * 20, 4) + "data" + little (0, 8) + little (i * 20, 4);
    std::string loops = std::string (28, '\0') + little (2, 4) + little (0, 4);
    for (std::uint64_t i = 0; i < 2; ++i)
        loops += little (i, 4) + little (0, 4) + little (i * 1000, 4) + little (i * 1000 + 999, 4) + little (0, 8);
    std::string ixml = "<BWFXML>";
    while (ixml.size() < 16000)
        ixml += "<NOTE>a take of the bass line</NOTE>";
    return write ("broadcast.wav", riff (chunk ("bext", std::string (602, 'b')) + fmt (1, 16, 48000)
                                         + chunk ("iXML", ixml + "</BWFXML>") + chunk ("cue ", cues) + chunk ("smpl", loops)
                                         + chunk ("LIST", "INFO" + chunk ("INAM", std::string ("Bass DI\0", 8)))
                                         + chunk ("data", audio())));
}

// Every chunk the check allows: cue chunks of 10 MiB that claim 2^31 - 1 points.
fs::path worstWav()
{
    return withMetadataChunks ("worst.wav", false, "cue ", little (0x7FFFFFFF, 4), chunkLimit - 2, tenMiB);
}

fs::path plainAiff() { return write ("plain.aiff", form (comm (1, frames, 16, 48000) + ssnd (samples16 (frames, 1, code, true)))); }

// Marker chunks of 10 MiB that claim 65,535 markers each.
fs::path worstAiff() { return withMetadataChunks ("worst.aiff", true, "MARK", big (0xFFFF, 2), chunkLimit - 2, tenMiB); }

const FlacParts& flac()
{
    static const FlacParts parts = flacParts (frames, code);
    return parts;
}

fs::path plainFlac() { return write ("plain.flac", flacFile (flac(), {})); }

// Every block the check allows: seek tables of nearly 16 MiB, which libFLAC parses.
fs::path worstFlac()
{
    const std::uint64_t table = 18 * 932067;
    Pieces pieces { { 0, "fLaC" + flacBlockHeader (0, 34, false) + flac().streamInfo } };
    std::uint64_t at = pieces[0].second.size();
    for (int i = 1; i < chunkLimit; ++i, at += 4 + table)
        pieces.push_back ({ at, flacBlockHeader (3, table, i + 1 == chunkLimit) });
    pieces.push_back ({ at, flac().frames });
    return write ("worst.flac", pieces, at + flac().frames.size());
}

const VorbisPackets& vorbis()
{
    static const VorbisPackets packets = vorbisPackets (frames, 0.25f);
    return packets;
}

fs::path plainOgg() { return write ("plain.ogg", oggStream (vorbis(), 1)); }

// Empty comments up to nearly the 1 MiB the check allows before the first audio page,
// and after the last page 15 false ones, each of which libogg and the check sum.
fs::path worstOgg()
{
    const std::string comments = vorbisComment (255000, 0);
    std::string bytes = oggStream (vorbis(), 1, &comments);
    for (int i = 0; i < 15; ++i)
        bytes += "OggS" + std::string (22, '\0') + (char) 16 + std::string (16, '\xFF') + std::string (16 * 255, 'x');
    return write ("worst.ogg", bytes);
}

std::int64_t statusKiB (const char* field)
{
    std::ifstream status ("/proc/self/status");
    std::string line;
    while (std::getline (status, line))
        if (line.rfind (field, 0) == 0)
            return std::atoll (line.c_str() + std::char_traits<char>::length (field));
    return 0;
}

void sampleLoad (benchmark::State& state, fs::path (*make)())
{
    const juce::File file (make().string());
    vantor::app::Engine engine;
    for (auto _ : state)
        if (! engine.loadFile (file))
            state.SkipWithError ("not loaded");

    // Freed heap goes back to the system first, so that the load's own pages count;
    // writing 5 to clear_refs resets the peak resident size to the present one.
    ::malloc_trim (0);
    std::ofstream ("/proc/self/clear_refs") << "5";
    const auto before = statusKiB ("VmRSS:");
    engine.loadFile (file);
    state.counters["peak_MiB"] = (double) (statusKiB ("VmHWM:") - before) / 1024.0;
}
}

BENCHMARK_CAPTURE (sampleLoad, plain_wav, &plainWav)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (sampleLoad, broadcast_wav, &broadcastWav)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (sampleLoad, worst_wav, &worstWav)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (sampleLoad, plain_aiff, &plainAiff)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (sampleLoad, worst_aiff, &worstAiff)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (sampleLoad, plain_flac, &plainFlac)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (sampleLoad, worst_flac, &worstFlac)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (sampleLoad, plain_ogg, &plainOgg)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (sampleLoad, worst_ogg, &worstOgg)->Unit (benchmark::kMillisecond);
