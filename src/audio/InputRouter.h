#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace vantor::app
{
// Turns the audio interface's input channels into the engine's mono live signal.
// The device hands the callback only its active channels, densely packed, so the
// router keeps the map from device channel to packed position. A selection change
// fades the old channels out and the new ones in over 20 ms, so switching inputs
// never clicks. One peak meter per device channel is raised by the audio thread and
// taken (exchanged against 0) by the user interface, so no peak between two
// readings is lost.
class InputRouter
{
public:
    static constexpr int maxChannels = 64;
    static constexpr int rows = 3;

    enum Mode : std::uint32_t
    {
        single = 0,
        bothMixed = 1,
        pairSplit = 2,
    };

    InputRouter();

    // The selection word: bits 0-7 the second channel, bits 8-15 the first, bits
    // 16-23 the mode. Channel numbers of 64 or more select nothing.
    static std::uint32_t makeSelection (std::uint32_t mode, std::uint32_t first, std::uint32_t second = 0);

    // Called while no audio callback runs: maps the active channels, zeroes the
    // meters and snaps the gains to the current selection.
    void prepare (std::uint64_t activeMask, double sampleRate);

    // Audio thread: mixes the selected inputs into the outputs (row 0 to the first,
    // row 1 to the second, row 2 to all further ones) and raises the peak meters.
    void process (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs, int n);

    // Message thread: the largest absolute sample of a device channel since the last
    // call, zeroing the meter.
    float takePeak (int channel);

    std::array<int, maxChannels> channelIndex {};
    std::atomic<std::uint32_t> selection { 0 };
    std::array<std::atomic<float>, maxChannels> peaks {};

private:
    void setTargets (std::uint32_t mode, int first, int second);
    void mixRow (int row, const float* const* inputs, int numInputs, float* out, int n);
    const float* inputFor (int channel, const float* const* inputs, int numInputs) const;

    // The device channels whose meters the audio thread scans, in order.
    std::array<int, maxChannels> activeChannels {};
    int activeCount = 0;
    float rowGain[rows][maxChannels] {};
    float rowTarget[rows][maxChannels] {};
    std::uint8_t appliedMode = 0;
    int appliedFirst = 0;
    int appliedSecond = 0;
    int rampRemaining = 0;
    int rampLength = 0;
    float rampStep = 1.0f;
};
}
