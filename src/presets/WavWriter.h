#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantor
{
// The texts an exported IR carries. An empty text leaves its chunk out.
struct WavMetadata
{
    std::string name;       // INAM
    std::string artist;     // IART
    std::string software;   // ISFT
    std::string comment;    // ICMT: the share link
    std::string presetText; // the "vntr" chunk
};

// The complete bytes of a mono integer-PCM RIFF/WAVE file. bits 16 gives 16-bit
// samples, any other value 24-bit ones. Without metadata neither the LIST/INFO
// chunk nor the "vntr" chunk is written. A non-finite sample is written as 0.
// The result is empty only when the file would not fit the format's 32-bit sizes.
std::vector<std::uint8_t> writeWav (const float* first, const float* end, std::int32_t sampleRate,
                                    int bits, const WavMetadata* metadata = nullptr);
}
