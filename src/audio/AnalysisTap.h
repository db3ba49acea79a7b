#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace vantor::app
{
// Hands the newest 16384 samples of a signal from the audio thread to the user
// interface without locks. The writer keeps a ring and, about 30 times a second,
// copies it in time order into the snapshot and raises `ready` (release); the reader
// copies the snapshot while `ready` is up and then lowers it. The snapshot thus has
// one owner at a time, and a slow reader only makes the writer skip publications.
class AnalysisTap
{
public:
    static constexpr int size = 16384;
    static constexpr int sizeOrder = 14;

    struct Buffer
    {
        float ring[size];
        std::uint64_t written;
        std::uint64_t lastPublished;
        int publishedOrder;
        std::atomic<bool> ready;
        alignas (64) float snapshot[size];
        int count;
        int order;
        int fresh;
    };

    AnalysisTap();

    // The interval between publications for a rate: 1/30 s, at least 256 samples.
    static int intervalFor (double sampleRate);

    // At a device start, while no audio callback runs. A snapshot already published
    // stays readable.
    void reset (double rate);

    // Audio thread (or any single writer): appends a block when enabled and
    // publishes when one is due.
    void write (const float* samples, int n);

    // Reader: when a snapshot waits, copies its `size` samples into `destination`,
    // with its order and the number of fresh samples, and lets the next one through.
    bool read (float* destination, int* order = nullptr, int* fresh = nullptr);

    struct AlignedFree
    {
        void operator() (Buffer*) const;
    };

    std::unique_ptr<Buffer, AlignedFree> buffer;
    std::atomic<bool> enabled { false };
    std::atomic<double> sampleRate { 48000.0 };
    int publishInterval = 1600;
};
}
