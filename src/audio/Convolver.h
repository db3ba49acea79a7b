#pragma once

#include "audio/AlignedBuffer.h"
#include "audio/FftBlock.h"

#include <array>
#include <atomic>
#include <vector>

namespace vantor::app
{
// Convolves a signal with an impulse response (IR) of up to about a second with no
// added latency, and exchanges IRs without a click.
//
// The first `headLength` taps are a direct-form filter. The rest of the IR is cut
// into FFT stages whose block sizes double from `headLength` up to 2048 and then
// stay at 2048 with as many partitions as needed. Each stage is computed by
// overlap-save when its input block is complete and read out over the next block;
// since every stage starts at an IR offset at least as large as its block, its
// result is never needed before it is ready.
//
// Two IR slots: the active one is heard, the other is filled on the message thread
// (`commitPending`), primed from the shared input history and faded in over a
// smoothstep crossfade, after which the slots swap roles.
//
// Threads: `prepare` runs while no audio callback runs; `process` on the audio thread
// (no lock, no allocation); `loadImpulse` and `commitPending` on the message thread.
// They meet only through the atomics `swapState` and `activeSlot`.
class Convolver
{
public:
    struct Stage
    {
        int blockSize = 0;     // B
        int partitions = 0;    // P
        int offset = 0;        // first IR tap the stage covers
        int fftSize = 0;       // 2B
        int spectrumSize = 0;  // floats per spectrum: fftSize / 2 + 1 complex values
    };

    static constexpr int maxStages = 16;
    static constexpr int maxLength = 16777216;
    static constexpr int uniformBlock = 2048;

    enum SwapState { running = 0, exchangeRequested = 1, crossfading = 2 };

    Convolver();
    ~Convolver();
    Convolver (const Convolver&) = delete;
    Convolver& operator= (const Convolver&) = delete;

    // Configuration, set by the engine before `prepare` / `loadImpulse`.
    double sampleRate = 48000.0;  // the device rate; IRs are resampled to it and measured at it
    bool loudnessOn = true;       // loudness matching of new IRs

    // Builds the layout and all buffers; both slots silent, slot 0 active. False
    // (and not ready) for a head length that is not a power of two in [1, 2^24],
    // a maximum IR above 2^24, a channel count other than 1 or 2, a layout that
    // would need more than 16 stages, or an FFT that cannot be set up.
    bool prepare (int headLength, int maxIrLength, int crossfadeLength, int channels);

    // The FFT sizes of the stages a head of `headLength` taps gives, whatever the IR
    // length (the longest IRs use them all): what FftWisdom should measure. Empty
    // for a head length `prepare` refuses.
    static std::vector<int> transformSizes (int headLength);

    // Convolves n samples per channel; inputs and outputs may be the same buffers.
    // Any n is accepted: the work is done in pieces no longer than the head.
    // False, with the outputs untouched, when not ready, n < 0 or `channels` differs
    // from the prepared count. Audio thread.
    bool process (const float* const* inputs, float* const* outputs, int channels, int n) noexcept;

    // Moves a pending IR into the free slot and requests the exchange. True when
    // nothing is pending or the exchange was requested; false (the IR stays pending)
    // when not ready or a crossfade is still running. Message thread.
    bool commitPending();

    // Resamples the IR to `sampleRate` when its rate differs, loudness-matches it,
    // makes it pending and tries `commitPending`. False when the IR is refused (no
    // channels, no samples, a null channel, a non-finite sample, a rate the
    // resampler refuses); a refused IR also drops any IR still pending, so that an
    // older IR is never exchanged in after a newer one failed. Message thread.
    // `level` (finite) scales the matched IR: an output gain that belongs to this IR,
    // so an exchange never plays the old IR at the new one's level.
    bool loadImpulse (const float* const* irChannels, int channelCount, int length, double irRate,
                      float level = 1.0f);

    // Linear gain that brings the IR's 2 kHz-weighted mean spectral power (first
    // second at most, measured at `sampleRate`) to that of a unit impulse, within
    // ±30 dB. 1 for a silent IR. Always finite.
    float loudnessGain (const std::vector<std::vector<float>>& irChannels, int length) const;

    static constexpr float minimumGain = 0.031622775f;  // −30 dB
    static constexpr float maximumGain = 31.622776f;    // +30 dB

    // State, for the engine and for tests.
    bool isReady() const noexcept { return ready; }
    int stageCount() const noexcept { return numStages; }
    const Stage& stage (int i) const noexcept { return stageTable[(std::size_t) i]; }
    int headLength() const noexcept { return head; }
    int channelCount() const noexcept { return numChannels; }
    int crossfadeLength() const noexcept { return fadeLength; }
    int swapState() const noexcept { return swap.load (std::memory_order_acquire); }
    int activeSlot() const noexcept { return active.load (std::memory_order_acquire); }
    bool hasPending() const noexcept { return pending; }
    int pendingLength() const noexcept { return pendingSamples; }
    int pendingChannelCount() const noexcept { return pendingChannels; }
    const std::vector<std::vector<float>>& pendingImpulse() const noexcept { return pendingIr; }
    // Partitions of stage s that slot `slot`'s path p holds. Message thread, or
    // while the slot is not being written.
    int partitionCount (int slot, int path, int s) const noexcept;

private:
    struct StageBuffers
    {
        FftBlock runFft;   // audio thread only
        FftBlock loadFft;  // message thread only
        std::vector<AlignedBuffer> input;    // per channel: 2B samples, previous and current block
        std::vector<AlignedBuffer> history;  // per channel: P spectra, a frequency-domain delay line
        int spectrumStride = 0;              // floats between spectra, a multiple of 16
        int position = 0;
        int historyIndex = 0;
    };

    struct Path
    {
        AlignedBuffer headTaps;
        std::array<AlignedBuffer, maxStages> partitions;  // P spectra each, pre-scaled by 1 / fftSize
        std::array<int, maxStages> partitionCount {};
        // Stages of several partitions: the sum over partitions 1 and up for the
        // next completed block, built up while that block is still arriving so that
        // the completion itself only adds partition 0. `tailTerms` counts the
        // partitions summed so far.
        std::array<AlignedBuffer, maxStages> tails;
        std::array<int, maxStages> tailTerms {};
    };

    struct Slot
    {
        int pathCount = 0;
        std::vector<Path> paths;
        // Per stage and channel: the stage's contribution to the block being played.
        std::array<std::vector<AlignedBuffer>, maxStages> output;
    };

    void computeStage (int s, int slot, int c, int historyEntry) noexcept;
    void completeStage (int s, int slot, int c) noexcept;
    void advanceTail (int s, int slot, int c, int terms) noexcept;
    void writeOutput (int s, int slot, int c, float* spectrum) noexcept;
    void runChunk (const float* const* inputs, float* const* outputs, int offset, int count, bool fading) noexcept;
    void loadSlot (int slot);
    void mapMemory() noexcept;

    bool ready = false;
    std::array<Stage, maxStages> stageTable {};
    std::array<StageBuffers, maxStages> stages;
    std::array<Slot, 2> slots;

    // Audio-thread scratch.
    AlignedBuffer accumulator, timeBlock, headOld, headNew, weights;
    std::vector<const float*> historyTerms, partitionTerms;  // one per partition
    // Loader scratch (message thread).
    AlignedBuffer loaderBlock;

    // Per channel, the direct-form history: `head` past samples, oldest first,
    // followed by room for one chunk of new ones.
    std::vector<AlignedBuffer> lines;
    int head = 0;
    int numChannels = 0;
    int numStages = 0;

    std::atomic<int> swap { running };
    std::atomic<int> active { 0 };
    int crossfadePos = 0;
    int crossfadeLengthInUse = 1;
    int fadeLength = 1;

    std::vector<std::vector<float>> pendingIr;
    int pendingChannels = 0;
    int pendingSamples = 0;
    bool pending = false;
};
}
