// Sample files whose metadata would crash or stall the framework's readers: XML nested
// past the depth its recursive parser survives, chunks that claim millions of cue
// points or loops, floods of labels, names, markers and metadata blocks, and Ogg files
// that make libvorbisfile recurse, compare or search without end. The WAV, AIFF and FLAC
// readers are shown such files without their metadata; what cannot be hidden is refused
// while the previous file keeps playing. Ordinary files with metadata still load.

#include "EncodedSampleBytes.h"
#include "PlayingSampleFixture.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using namespace sample_bytes;

namespace
{
constexpr int frames = 4800; // 0.1 s at 48 kHz
constexpr std::int16_t code = 8192; // a quarter of full scale
constexpr std::uint64_t tenMiB = 10 << 20;

class HostileSampleMetadata : public PlayingSample
{
protected:
    // Bytes at given offsets in a file of `size` bytes; the rest is a hole.
    void writeSparse (const std::string& name, const std::vector<std::pair<std::uint64_t, std::string>>& pieces,
                      std::uint64_t size) const
    {
        const int fd = ::open ((home.root() / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE (fd, 0);
        ASSERT_EQ (::ftruncate (fd, (off_t) size), 0);
        for (const auto& [at, bytes] : pieces)
            ASSERT_EQ (::pwrite (fd, bytes.data(), bytes.size(), (off_t) at), (ssize_t) bytes.size());
        ::close (fd);
    }

    // How many bytes the framework's reader of the playing file is shown.
    juce::int64 shownBytes() const { return engine.readerSource->getAudioFormatReader()->input->getTotalLength(); }

    void expectPlaysWithoutMetadata (const std::string& name, juce::int64 audioBytes)
    {
        if (! expectPlays (name, 0.25f, 1e-3f))
            return;
        EXPECT_EQ (shownBytes(), audioBytes);
        EXPECT_EQ (engine.readerSource->getAudioFormatReader()->metadataValues.size(), 0);
    }

    const std::string audio = samples16 (frames, 1, code);
    const std::string audioBig = samples16 (frames, 1, code, true);
};

// A WAV file whose last chunk claims `claimed` bytes and holds `body` at its start.
std::pair<std::string, std::uint64_t> wavEndingIn (const char* id, const std::string& body, std::uint64_t claimed,
                                                   const std::string& audio)
{
    const std::string chunks = fmt (1, 16, 48000) + chunk ("data", audio);
    const std::string bytes = "RIFF" + little (4 + chunks.size() + 8 + claimed, 4) + "WAVE" + chunks + id
                              + little (claimed, 4) + body;
    return { bytes, 12 + chunks.size() + 8 + claimed };
}

std::string repeated (const std::string& piece, std::size_t count)
{
    std::string out;
    out.reserve (piece.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        out += piece;
    return out;
}
}

TEST_F (HostileSampleMetadata, WavAndAiffReadersAreShownOnlyTheFormatAndTheSamples)
{
    const std::uint64_t wavAudio = 12 + (8 + 16) + (8 + audio.size());
    const std::string deepXml = repeated ("<a>", 100000);
    const std::string smplFields = std::string (28, '\0') + little (0x7FFFFFFF, 4) + little (0, 4);
    struct Case
    {
        const char* name;
        std::pair<std::string, std::uint64_t> bytesAndSize; // a size past the bytes: sparse
        std::uint64_t audioBytes;
    };
    const Case cases[] = {
        // The framework's XML reader recurses once per element: a segmentation fault.
        { "deep iXML.wav", { riff (fmt (1, 16, 48000) + chunk ("data", audio) + chunk ("iXML", deepXml)), 0 }, wavAudio },
        { "deep axml.wav", { riff (fmt (1, 16, 48000) + chunk ("axml", deepXml) + chunk ("data", audio)), 0 }, wavAudio },
        // Counts of 2^31 - 1 in 10 MiB chunks: seconds and hundreds of MiB at every load.
        { "cue count.wav", wavEndingIn ("cue ", little (0x7FFFFFFF, 4), tenMiB, audio), wavAudio },
        { "smpl loops.wav", wavEndingIn ("smpl", smplFields, tenMiB, audio), wavAudio },
        // A megabyte of labels and of names, each one a metadata entry.
        { "adtl labels.wav",
          { riff (fmt (1, 16, 48000) + chunk ("data", audio)
                  + chunk ("LIST", "adtl" + repeated ("labl" + little (4, 4) + little (1, 4), 87000))),
            0 },
          wavAudio },
        { "INFO names.wav",
          { riff (chunk ("LIST", "INFO" + repeated ("INAM" + little (2, 4) + std::string ("x\0", 2), 100000)) + fmt (1, 16, 48000)
                  + chunk ("data", audio)),
            0 },
          wavAudio },
        // AIFF markers and comments: each chunk claims 65,535 entries, read past its end.
        { "markers.aiff",
          { form (comm (1, frames, 16, 48000) + ssnd (audioBig)
                  + repeated (chunk ("MARK", big (0xFFFF, 2), true) + chunk ("COMT", big (0xFFFF, 2), true), 25)),
            0 },
          12 + (8 + 18) + (8 + 8 + audioBig.size()) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto& [bytes, size] = c.bytesAndSize;
        writeSparse (c.name, { { 0, bytes } }, std::max<std::uint64_t> (size, bytes.size()));
        expectPlaysWithoutMetadata (c.name, (juce::int64) c.audioBytes);
    }
}

TEST_F (HostileSampleMetadata, FlacReadersAreShownOnlyTheStreamInfoAndTheFrames)
{
    // libFLAC parses every seek table: four of 16 MiB of points (sparse), then padding.
    const auto parts = flacParts (frames, code);
    const std::uint64_t table = 18 * 932067;
    std::vector<std::pair<std::uint64_t, std::string>> pieces { { 0, "fLaC" + flacBlockHeader (0, 34, false) + parts.streamInfo } };
    std::uint64_t at = pieces[0].second.size();
    for (int i = 0; i < 4; ++i)
    {
        pieces.push_back ({ at, flacBlockHeader (3, table, false) });
        at += 4 + table;
    }
    pieces.push_back ({ at, flacBlockHeader (1, table, true) });
    at += 4 + table;
    pieces.push_back ({ at, parts.frames });
    writeSparse ("seek tables.flac", pieces, at + parts.frames.size());
    expectPlaysWithoutMetadata ("seek tables.flac", (juce::int64) (4 + 4 + 34 + parts.frames.size()));
}

TEST_F (HostileSampleMetadata, MoreChunksOrBlocksThanASampleHasAreRefused)
{
    // Chunks of two bytes each, which every walk over them reads one by one.
    expectRefused ("many chunks.wav", riff (fmt (1, 16, 48000) + repeated (chunk ("JUNK", "ab"), 100000) + chunk ("data", audio)));
    expectRefused ("many chunks.aiff", form (comm (1, frames, 16, 48000) + repeated (chunk ("APPL", "ab", true), 1000) + ssnd (audioBig)));
    const auto parts = flacParts (frames, code);
    expectRefused ("many blocks.flac", flacFile (parts, std::vector<std::pair<int, std::string>> (300, { 1, "" })));
}

TEST_F (HostileSampleMetadata, OggFilesTheReaderWouldRecurseOrSearchOnAreRefused)
{
    const auto packets = vorbisPackets (frames, 0.25f);
    const std::string bigComment = vorbisComment (300000, 0); // 1.2 MB of empty comments
    std::string chained;
    for (int serial = 1; serial <= 3; ++serial)
        chained += oggStream (packets, serial);
    std::string otherStream;
    {
        ogg_stream_state stream;
        ogg_stream_init (&stream, 99);
        ogg_packet packet {};
        std::string body = "\x80theora";
        packet.packet = (unsigned char*) body.data();
        packet.bytes = (long) body.size();
        packet.b_o_s = 1;
        ogg_stream_packetin (&stream, &packet);
        appendPages (stream, otherStream, true);
        ogg_stream_clear (&stream);
    }

    // One allocation per comment in libvorbis: hundreds of MiB for 10 MiB of them.
    expectRefused ("comments.ogg", oggStream (packets, 1, &bigComment));
    // Chained streams are found by bisection, one recursion each.
    expectRefused ("chained.ogg", chained);
    // Streams that start together are each compared with all before them.
    expectRefused ("two streams.ogg", otherStream + oggStream (packets, 1));
    // The last page is looked for backwards from the end, each step rereading to it.
    expectRefused ("zero tail.ogg", oggStream (packets, 1) + std::string (65537, '\0'));
    // Vorbis in a WAV file goes to the Ogg reader, past the checks of an Ogg file.
    expectRefused ("vorbis in wav.wav", riff (fmt (1, 16, 48000, 0x674f) + chunk ("data", chained)));
}

TEST_F (HostileSampleMetadata, OrdinaryFilesWithMetadataStillLoad)
{
    // A broadcast WAV: description, a 16 KB iXML, 200 cue points, two loops, names.
    std::string cues = little (200, 4);
    for (std::uint64_t i = 0; i < 200; ++i)
        cues += little (i + 1, 4) + little (i * 20, 4) + "data" + little (0, 4) + little (0, 4) + little (i * 20, 4);
    std::string loops = std::string (28, '\0') + little (2, 4) + little (0, 4);
    for (std::uint64_t i = 0; i < 2; ++i)
        loops += little (i, 4) + little (0, 4) + little (i * 1000, 4) + little (i * 1000 + 999, 4) + little (0, 8);
    const std::string ixml = "<?xml version=\"1.0\"?><BWFXML><PROJECT>Bass</PROJECT>"
                             + repeated ("<NOTE>a take of the bass line</NOTE>", 430) + "</BWFXML>";
    const std::string broadcast =
        riff (chunk ("bext", "DI bass" + std::string (595, '\0')) + fmt (1, 16, 48000) + chunk ("iXML", ixml)
              + chunk ("cue ", cues) + chunk ("smpl", loops)
              + chunk ("LIST", "INFO" + chunk ("INAM", std::string ("Bass DI\0", 8)) + chunk ("ISFT", std::string ("Rec\0", 4)))
              + chunk ("data", audio));
    const auto parts = flacParts (frames, code);
    const std::string tagged = flacFile (parts, { { 3, std::string (8, '\xFF') + std::string (10, '\0') },
                                                  { 4, little (3, 4) + "abc" + little (1, 4) + little (9, 4) + "TITLE=Low" },
                                                  { 6, std::string (3000, 'p') },
                                                  { 1, std::string (1024, '\0') } });
    const auto packets = vorbisPackets (48000, 0.25f);
    const std::string someComments = vorbisComment (100, 1000);

    struct Case
    {
        const char* name;
        std::string bytes;
        float tolerance;
    };
    const Case cases[] = {
        { "broadcast.wav", broadcast, 1e-3f },
        { "markers.aiff",
          form (comm (1, frames, 16, 48000) + chunk ("MARK", big (1, 2) + big (1, 2) + big (100, 4) + "\x04loop\0", true)
                + chunk ("COMT", big (1, 2) + big (0, 4) + big (1, 2) + big (4, 2) + "take", true)
                + chunk ("NAME", "Bass", true) + ssnd (audioBig)),
          1e-3f },
        { "tagged.flac", tagged, 1e-3f },
        // An ID3v2 tag of 1000 bytes before the stream.
        { "id3.flac", "ID3\x04" + std::string (2, '\0') + big (0, 2) + big (7, 1) + big (0x68, 1) + std::string (1000, 't') + flacFile (parts, {}),
          1e-3f },
        // Lossy: the level within a few per cent.
        { "plain.ogg", oggStream (packets, 7), 0.01f },
        { "100 comments.ogg", oggStream (packets, 7, &someComments), 0.01f },
    };
    for (const auto& c : cases)
    {
        write (c.name, c.bytes);
        expectPlays (c.name, 0.25f, c.tolerance);
    }
}
