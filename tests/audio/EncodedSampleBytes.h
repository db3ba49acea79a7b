#pragma once

// Compressed sample files made at run time for the tests of hostile files: Ogg Vorbis
// streams built packet by packet (so a test can put any comment header or any number
// of streams in a file) and FLAC files with any metadata blocks.

#include "SampleFileBytes.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace sample_bytes
{
struct VorbisPackets
{
    std::vector<std::string> headers; // identification, comment, setup
    std::vector<std::pair<std::string, ogg_int64_t>> audio; // with their positions
};

// `frames` mono frames at 48 kHz, every sample at `value`, encoded by libvorbis.
inline VorbisPackets vorbisPackets (int frames, float value)
{
    VorbisPackets out;
    vorbis_info info;
    vorbis_info_init (&info);
    vorbis_encode_init_vbr (&info, 1, 48000, 0.4f);
    vorbis_comment comment;
    vorbis_comment_init (&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init (&dsp, &info);
    vorbis_block block;
    vorbis_block_init (&dsp, &block);
    ogg_packet headers[3];
    vorbis_analysis_headerout (&dsp, &comment, &headers[0], &headers[1], &headers[2]);
    for (const auto& h : headers)
        out.headers.emplace_back ((const char*) h.packet, (std::size_t) h.bytes);

    float** buffer = vorbis_analysis_buffer (&dsp, frames);
    for (int i = 0; i < frames; ++i)
        buffer[0][i] = value;
    vorbis_analysis_wrote (&dsp, frames);
    vorbis_analysis_wrote (&dsp, 0);
    ogg_packet packet;
    while (vorbis_analysis_blockout (&dsp, &block) == 1)
    {
        vorbis_analysis (&block, nullptr);
        vorbis_bitrate_addblock (&block);
        while (vorbis_bitrate_flushpacket (&dsp, &packet) != 0)
            out.audio.emplace_back (std::string ((const char*) packet.packet, (std::size_t) packet.bytes), packet.granulepos);
    }
    vorbis_block_clear (&block);
    vorbis_dsp_clear (&dsp);
    vorbis_comment_clear (&comment);
    vorbis_info_clear (&info);
    return out;
}

inline void appendPages (ogg_stream_state& stream, std::string& out, bool flush)
{
    ogg_page page;
    while (flush ? ogg_stream_flush (&stream, &page) != 0 : ogg_stream_pageout (&stream, &page) != 0)
    {
        out.append ((const char*) page.header, (std::size_t) page.header_len);
        out.append ((const char*) page.body, (std::size_t) page.body_len);
    }
}

// One logical stream as an encoder pages it: the identification header alone on the
// first page, the other two headers on the next pages, then the audio. `comment`
// replaces the comment header.
inline std::string oggStream (const VorbisPackets& packets, int serial, const std::string* comment = nullptr)
{
    ogg_stream_state stream;
    ogg_stream_init (&stream, serial);
    std::string out;
    ogg_int64_t number = 0;
    auto put = [&] (const std::string& bytes, ogg_int64_t position, bool first, bool last) {
        ogg_packet packet {};
        packet.packet = (unsigned char*) bytes.data();
        packet.bytes = (long) bytes.size();
        packet.b_o_s = first ? 1 : 0;
        packet.e_o_s = last ? 1 : 0;
        packet.granulepos = position;
        packet.packetno = number++;
        ogg_stream_packetin (&stream, &packet);
    };
    put (packets.headers[0], 0, true, false);
    appendPages (stream, out, true);
    put (comment != nullptr ? *comment : packets.headers[1], 0, false, false);
    put (packets.headers[2], 0, false, false);
    appendPages (stream, out, true);
    for (std::size_t i = 0; i < packets.audio.size(); ++i)
    {
        put (packets.audio[i].first, packets.audio[i].second, false, i + 1 == packets.audio.size());
        appendPages (stream, out, false);
    }
    appendPages (stream, out, true);
    ogg_stream_clear (&stream);
    return out;
}

// A comment header of `count` comments of `length` bytes each.
inline std::string vorbisComment (int count, int length)
{
    std::string out = "\x03vorbis" + little (0, 4) + little ((std::uint64_t) count, 4);
    for (int i = 0; i < count; ++i)
        out += little ((std::uint64_t) length, 4) + std::string ((std::size_t) length, 'c');
    return out + '\x01';
}

// A FLAC file's stream info block body and its frames, as the framework's writer makes
// them: `frames` mono 16-bit frames at 48 kHz, every sample at `code`.
struct FlacParts
{
    std::string streamInfo;
    std::string frames;
};

inline FlacParts flacParts (int frames, std::int16_t code)
{
    juce::MemoryBlock written;
    {
        juce::FlacAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format.createWriterFor (new juce::MemoryOutputStream (written, false), 48000.0, 1, 16, {}, 0));
        juce::AudioBuffer<float> buffer (1, frames);
        for (int i = 0; i < frames; ++i)
            buffer.setSample (0, i, (float) code / 32768.0f);
        writer->writeFromAudioSampleBuffer (buffer, 0, frames);
    }
    const std::string bytes ((const char*) written.getData(), written.getSize());
    // "fLaC", then blocks of a 4-byte header (last flag, type, 24-bit length) and body.
    FlacParts parts;
    std::size_t at = 4;
    for (bool last = false; ! last;)
    {
        const auto* header = (const unsigned char*) bytes.data() + at;
        const std::size_t length = (std::size_t) header[1] << 16 | (std::size_t) header[2] << 8 | header[3];
        if ((header[0] & 0x7F) == 0)
            parts.streamInfo = bytes.substr (at + 4, length);
        last = (header[0] & 0x80) != 0;
        at += 4 + length;
    }
    parts.frames = bytes.substr (at);
    return parts;
}

inline std::string flacBlockHeader (int type, std::uint64_t length, bool last)
{
    return std::string (1, (char) (type | (last ? 0x80 : 0))) + big (length, 3);
}

// The stream info, the given blocks (type and body) in order, then the frames.
inline std::string flacFile (const FlacParts& parts, const std::vector<std::pair<int, std::string>>& blocks)
{
    std::string out = "fLaC" + flacBlockHeader (0, parts.streamInfo.size(), blocks.empty()) + parts.streamInfo;
    for (std::size_t i = 0; i < blocks.size(); ++i)
        out += flacBlockHeader (blocks[i].first, blocks[i].second.size(), i + 1 == blocks.size()) + blocks[i].second;
    return out + parts.frames;
}
}
