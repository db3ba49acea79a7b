#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>

namespace vantor::app
{
// The form of a downloaded IR file: its rate, its sample width and how many samples
// it keeps (0: the whole rendered IR).
struct DownloadFormat
{
    std::int32_t rate = 48000;
    std::int32_t bits = 24;
    std::int32_t length = 0;

    bool operator== (const DownloadFormat&) const = default;
};

// The stored "downloadFormat" text: rate, bits and length as decimal numbers, each
// separated by one blank. Only the rates 44100, 48000 and 96000, the widths 16 and 24
// and the lengths 0, 512, 1024 and 2048 are taken; anything else gives nothing.
std::optional<DownloadFormat> parseDownloadFormat (const juce::String& text);

// The panel's format line: "48 kHz, 24 bit, 85 ms" for the full length (the IR's
// length in milliseconds, rounded half away from zero), "44.1 kHz, 16 bit, 512 samples"
// for a cut one.
juce::String formatLine (const DownloadFormat& format, double irMilliseconds);
}
