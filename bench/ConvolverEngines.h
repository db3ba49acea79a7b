#pragma once

// Our convolver and two established zero-latency convolvers behind one face, for the
// comparison table: mono in, mono out, one block per call, each in the setup its
// users would choose.
#include "support/NoiseSignal.h"

#include <memory>
#include <string>
#include <vector>

namespace convolver_bench
{
constexpr double rate = 48000.0;

using testing_support::noise;

// A decaying noise IR, as a cabinet's would be in shape.
std::vector<float> testIr (int taps);

struct Engine
{
    virtual ~Engine() = default;
    virtual void process (const float* in, float* out, int n) = 0;
};

// Ours as the audio engine prepares it: a 128-tap head, room for one second at
// 48 kHz, the IR crossfaded in. FFT plans come from whatever wisdom FFTW holds.
std::unique_ptr<Engine> makeOurs (const std::vector<float>& ir);

// zita-convolver at its zero-latency setting (smallest partition = the block, or its
// minimum of 64), measured FFTW plans and its vector multiply-accumulate, with the
// given largest partition. Its larger partitions run in worker threads; each call
// waits for them (sync mode), since calls come faster than real time.
std::unique_ptr<Engine> makeZita (const std::vector<float>& ir, int block, int maxPartition);
int zitaMinPartition (int block);
// Below its smallest partition zita adds latency (and, called synchronously as here,
// its output's timing depends on its threads'): no setup to compare.
bool zitaHasZeroLatency (int block);

// The framework's zero-latency convolver: uniform partitions of the block size
// (head 0), or non-uniform with a head of `head` samples and a tail in partitions of
// that size. Built synchronously: no work is left for its loader thread.
std::unique_ptr<Engine> makeJuce (const std::vector<float>& ir, int block, int head);
// Whether the framework's FFT runs on FFTW in this build (it loads the library at run
// time and falls back to its own FFT when that fails).
bool juceUsesFftw();
}
