#include "presets/WavWriter.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

using vantor::WavMetadata;
using vantor::writeWav;

namespace
{
using Bytes = std::vector<std::uint8_t>;

std::uint32_t u32 (const Bytes& b, size_t at)
{
    return std::uint32_t (b.at (at)) | std::uint32_t (b.at (at + 1)) << 8
         | std::uint32_t (b.at (at + 2)) << 16 | std::uint32_t (b.at (at + 3)) << 24;
}

std::uint16_t u16 (const Bytes& b, size_t at)
{
    return std::uint16_t (b.at (at) | b.at (at + 1) << 8);
}

std::string id (const Bytes& b, size_t at)
{
    return std::string (b.begin() + long (at), b.begin() + long (at + 4));
}

// Sign-extended sample i of a file's data chunk, which starts at offset 44.
std::int32_t sampleAt (const Bytes& b, int bytesPerSample, size_t i)
{
    const size_t at = 44 + i * size_t (bytesPerSample);
    std::uint32_t v = 0;
    for (int k = 0; k < bytesPerSample; ++k)
        v |= std::uint32_t (b.at (at + size_t (k))) << (8 * k);
    const int shift = 32 - 8 * bytesPerSample;
    return std::int32_t (v << shift) >> shift;
}

Bytes write (const std::vector<float>& samples, int rate, int bits, const WavMetadata* meta = nullptr)
{
    return writeWav (samples.data(), samples.data() + samples.size(), rate, bits, meta);
}
}

TEST (WavWriter, HeaderAndFormatChunk)
{
    for (int bits : { 16, 24, 8, 32 })
    {
        SCOPED_TRACE (bits);
        const int b = bits == 16 ? 2 : 3;
        const auto file = write ({ 0.25f, -0.25f }, 44100, bits);
        ASSERT_EQ (file.size(), 44u + 2u * size_t (b));
        EXPECT_EQ (id (file, 0), "RIFF");
        EXPECT_EQ (u32 (file, 4), file.size() - 8);
        EXPECT_EQ (id (file, 8), "WAVE");
        EXPECT_EQ (id (file, 12), "fmt ");
        EXPECT_EQ (u32 (file, 16), 16u);
        EXPECT_EQ (u16 (file, 20), 1u);
        EXPECT_EQ (u16 (file, 22), 1u);
        EXPECT_EQ (u32 (file, 24), 44100u);
        EXPECT_EQ (u32 (file, 28), 44100u * unsigned (b));
        EXPECT_EQ (u16 (file, 32), unsigned (b));
        EXPECT_EQ (u16 (file, 34), unsigned (8 * b));
        EXPECT_EQ (id (file, 36), "data");
        EXPECT_EQ (u32 (file, 40), 2u * unsigned (b));
    }
}

TEST (WavWriter, EmptyRangeGivesBareHeader)
{
    const auto file = writeWav (nullptr, nullptr, 48000, 24, nullptr);
    ASSERT_EQ (file.size(), 44u);
    EXPECT_EQ (u32 (file, 40), 0u);
    EXPECT_EQ (u32 (file, 4), 36u);
}

TEST (WavWriter, SampleCodesClampAndRound)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case { float x; std::int32_t code16; std::int32_t code24; };
    const Case cases[] = {
        { 1.0f, 32767, 8388607 },
        { 2.0f, 32767, 8388607 },
        { -1.0f, -32768, -8388608 },
        { -2.0f, -32768, -8388608 },
        { 0.0f, 0, 0 },
        { 0.5f / 32768.0f, 1, 128 },          // a half step rounds away from zero
        { -0.5f / 32768.0f, -1, -128 },
        { 0.5f / 8388608.0f, 0, 1 },
        { 0.25f, 8192, 2097152 },
        { nan, 0, 0 },
        { inf, 0, 0 },
        { -inf, 0, 0 },
    };
    std::vector<float> samples;
    for (const auto& c : cases)
        samples.push_back (c.x);
    const auto file16 = write (samples, 48000, 16);
    const auto file24 = write (samples, 48000, 24);
    for (size_t i = 0; i < samples.size(); ++i)
    {
        SCOPED_TRACE (i);
        // Independent of the writer: round(min(x, 1 - 1/s) * s) in double.
        EXPECT_EQ (sampleAt (file16, 2, i), cases[i].code16);
        EXPECT_EQ (sampleAt (file24, 3, i), cases[i].code24);
    }
}

TEST (WavWriter, OddDataLengthIsPadded)
{
    const auto odd24 = write ({ 0.1f, 0.2f, 0.3f }, 48000, 24);
    ASSERT_EQ (odd24.size(), 44u + 9u + 1u);
    EXPECT_EQ (u32 (odd24, 40), 9u); // the pad byte is not part of the data
    EXPECT_EQ (odd24.back(), 0);
    EXPECT_EQ (u32 (odd24, 4), odd24.size() - 8);

    const auto odd16 = write ({ 0.1f, 0.2f, 0.3f }, 48000, 16);
    EXPECT_EQ (odd16.size(), 44u + 6u);
}

TEST (WavWriter, InfoAndPresetChunks)
{
    WavMetadata meta;
    meta.name = "abcde";   // 5 bytes: size 6, no pad
    meta.software = "abcd"; // 4 bytes: size 5, one pad byte
    meta.presetText = "vantor = 1\n";
    const auto file = write ({ 0.5f, 0.5f, 0.5f }, 48000, 24, &meta); // odd data: pad first

    size_t at = 44 + 9 + 1;
    ASSERT_EQ (id (file, at), "LIST");
    const std::uint32_t listSize = u32 (file, at + 4);
    EXPECT_EQ (listSize, 4u + (8 + 6) + (8 + 5 + 1));
    EXPECT_EQ (id (file, at + 8), "INFO");
    at += 12;
    EXPECT_EQ (id (file, at), "INAM");
    EXPECT_EQ (u32 (file, at + 4), 6u);
    EXPECT_EQ (std::string (file.begin() + long (at + 8), file.begin() + long (at + 13)), "abcde");
    EXPECT_EQ (file[at + 13], 0);
    at += 14;
    EXPECT_EQ (id (file, at), "ISFT");
    EXPECT_EQ (u32 (file, at + 4), 5u);
    EXPECT_EQ (file[at + 12], 0);
    EXPECT_EQ (file[at + 13], 0);
    at += 14;
    EXPECT_EQ (id (file, at), "vntr");
    EXPECT_EQ (u32 (file, at + 4), meta.presetText.size() + 1);
    EXPECT_EQ (file.size(), at + 8 + 12); // 11 bytes and the terminator: even, no pad
    EXPECT_EQ (u32 (file, 4), file.size() - 8);
    EXPECT_EQ (file.size() % 2, 0u);
}

TEST (WavWriter, EmptyInfoTextsLeaveNoListChunk)
{
    WavMetadata meta;
    meta.presetText = "x";
    const auto file = write ({ 0.0f }, 48000, 16, &meta);
    ASSERT_EQ (file.size(), 46u + 8u + 2u);
    EXPECT_EQ (id (file, 46), "vntr");
    EXPECT_EQ (u32 (file, 50), 2u);

    EXPECT_EQ (write ({ 0.0f }, 48000, 16).size(), 46u);

    const WavMetadata none;
    EXPECT_EQ (write ({ 0.0f }, 48000, 16, &none).size(), 46u);
}

namespace
{
struct TempFile
{
    std::filesystem::path path;
    explicit TempFile (const Bytes& bytes)
    {
        path = std::filesystem::temp_directory_path()
             / ("loftwright-wav-" + std::to_string (::getpid()) + "-" + std::to_string (counter()++) + ".wav");
        std::ofstream out (path, std::ios::binary);
        out.write (reinterpret_cast<const char*> (bytes.data()), std::streamsize (bytes.size()));
    }
    ~TempFile() { std::error_code ec; std::filesystem::remove (path, ec); }
    static int& counter() { static int n = 0; return n; }
};

std::vector<float> testSignal (size_t n)
{
    std::vector<float> s (n);
    for (size_t i = 0; i < n; ++i)
        s[i] = float (0.9 * std::sin (0.05 * double (i)) * std::exp (-0.002 * double (i)));
    return s;
}

WavMetadata fullMetadata()
{
    WavMetadata meta;
    meta.name = "4x10 PORTED \xC2\xB7 MD421+U47";
    meta.artist = "Tallowmere";
    meta.software = "Bass Loftwright 0.6.2";
    meta.comment = "https://tallowmere.example/quorvane/bass-loftwright#cab=1&box=4x10";
    meta.presetText = "name = \"x\"\n\nvantor = 1\n";
    return meta;
}
}

TEST (WavWriterPeers, LibsndfileReadsWhatWeWrite)
{
    const auto meta = fullMetadata();
    for (int bits : { 16, 24 })
    {
        for (size_t n : { size_t (0), size_t (1), size_t (777) })
        {
            SCOPED_TRACE (std::to_string (bits) + " bits, " + std::to_string (n) + " samples");
            const auto samples = testSignal (n);
            const TempFile file (write (samples, 44100, bits, &meta));

            SF_INFO info {};
            SNDFILE* sf = sf_open (file.path.c_str(), SFM_READ, &info);
            ASSERT_NE (sf, nullptr) << sf_strerror (nullptr);
            EXPECT_EQ (info.samplerate, 44100);
            EXPECT_EQ (info.channels, 1);
            EXPECT_EQ (info.frames, sf_count_t (n));
            EXPECT_EQ (info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_WAV);
            EXPECT_EQ (info.format & SF_FORMAT_SUBMASK, bits == 16 ? SF_FORMAT_PCM_16 : SF_FORMAT_PCM_24);

            std::vector<double> read (n + 1);
            EXPECT_EQ (sf_readf_double (sf, read.data(), sf_count_t (n)), sf_count_t (n));
            const double step = bits == 16 ? 1.0 / 32768.0 : 1.0 / 8388608.0;
            for (size_t i = 0; i < n; ++i)
                ASSERT_NEAR (read[i], samples[i], 0.5 * step + 1e-12) << i;

            const char* comment = sf_get_string (sf, SF_STR_COMMENT);
            const char* software = sf_get_string (sf, SF_STR_SOFTWARE);
            const char* title = sf_get_string (sf, SF_STR_TITLE);
            const char* artist = sf_get_string (sf, SF_STR_ARTIST);
            EXPECT_EQ (std::string (comment ? comment : ""), meta.comment);
            EXPECT_EQ (std::string (software ? software : ""), meta.software);
            EXPECT_EQ (std::string (title ? title : ""), meta.name);
            EXPECT_EQ (std::string (artist ? artist : ""), meta.artist);
            sf_close (sf);
        }
    }
}

TEST (WavWriterPeers, JuceReadsWhatWeWrite)
{
    const auto meta = fullMetadata();
    juce::WavAudioFormat format;
    for (int bits : { 16, 24 })
    {
        SCOPED_TRACE (bits);
        const auto samples = testSignal (301);
        const auto bytes = write (samples, 96000, bits, &meta);
        auto* stream = new juce::MemoryInputStream (bytes.data(), bytes.size(), false);
        std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (stream, true));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->sampleRate, 96000.0);
        EXPECT_EQ (reader->bitsPerSample, unsigned (bits));
        EXPECT_EQ (reader->numChannels, 1u);
        EXPECT_EQ (reader->lengthInSamples, 301);

        juce::AudioBuffer<float> buffer (1, 301);
        ASSERT_TRUE (reader->read (&buffer, 0, 301, 0, true, false));
        const double step = bits == 16 ? 1.0 / 32768.0 : 1.0 / 8388608.0;
        for (int i = 0; i < 301; ++i)
            ASSERT_NEAR (buffer.getSample (0, i), samples[size_t (i)], 0.5 * step + 1e-7) << i;

        // This reader ignores the pad bytes after odd-length INFO texts, so only the
        // first sub-chunk is reliably found; libsndfile checks the rest above.
        EXPECT_EQ (reader->metadataValues.getValue (juce::WavAudioFormat::riffInfoTitle, {}),
                   juce::String::fromUTF8 (meta.name.c_str()));
    }
}
