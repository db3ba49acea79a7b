#pragma once

#include "audio/AlignedBuffer.h"

#include <mutex>

namespace vantor::app
{
// One real FFT of a power-of-two size N in single precision, over FFTW.
//
// A spectrum is FFTW's half spectrum: N/2 + 1 complex values stored as interleaved
// (re, im) pairs, so it takes `spectrumFloats()` = N + 2 floats. Spectra passed in
// or out must be 64-byte aligned (the plans are made on 64-byte aligned buffers and
// executed with the new-array interface, which needs the same alignment).
//
// Plans are created and destroyed under one process-wide mutex because FFTW's
// planner is not thread-safe; executing a plan needs no lock and allocates nothing,
// so forward, inverse and multiplyAccumulate are safe on the audio thread.
class FftBlock
{
public:
    // How the plans are made. `estimate` takes well under a millisecond and uses any
    // measured wisdom FFTW holds for the same transform (see FftWisdom). `measure`
    // times candidate algorithms, a tenth of a second or more per size, and leaves
    // its choice as wisdom: never on the message or the audio thread. `wisdomOnly`
    // succeeds only when measured wisdom covers both transforms of the size.
    enum class Planning { estimate, measure, wisdomOnly };

    FftBlock() = default;
    ~FftBlock();
    FftBlock (const FftBlock&) = delete;
    FftBlock& operator= (const FftBlock&) = delete;
    FftBlock (FftBlock&& other) noexcept;
    FftBlock& operator= (FftBlock&& other) noexcept;

    static constexpr int minSize = 32;
    static constexpr int maxSize = 1 << 26;

    // Releases any previous setup; false (size 0) unless N is a power of two in
    // [32, 2^26] and the plans and buffers could be made.
    bool setup (int n, Planning planning = Planning::estimate);
    void release();

    int size() const noexcept { return n; }
    int spectrumFloats() const noexcept { return n > 0 ? n + 2 : 0; }

    // Transforms N samples into a spectrum (unscaled).
    void forward (const float* block, float* spectrum) noexcept;
    // Transforms a spectrum back into N samples scaled by 1 / N. The spectrum is
    // left untouched (the complex-to-real transform runs on a private copy).
    void inverse (const float* spectrum, float* block) noexcept;
    // As inverse, without the 1 / N scale (the convolver folds it into the IR).
    void inverseUnscaled (const float* spectrum, float* block) noexcept;
    // As inverseUnscaled, using the spectrum itself as the transform's work area:
    // the spectrum is destroyed. Saves a copy where the spectrum is scratch anyway.
    void inverseDestroying (float* spectrum, float* block) noexcept;
    // accumulator += a × b, bin by bin.
    void multiplyAccumulate (const float* a, const float* b, float* accumulator) const noexcept;

    // Every call into FFTW's planner in the process (making or destroying a plan,
    // importing, exporting or forgetting wisdom) is made under this mutex.
    static std::mutex& plannerMutex();

private:
    void* forwardPlan = nullptr;
    void* inversePlan = nullptr;
    AlignedBuffer input, output, work;
    int n = 0;
};

// accumulator[k] += a[k] × b[k] for `complexCount` interleaved complex values.
void complexMultiplyAccumulate (const float* a, const float* b, float* accumulator, int complexCount) noexcept;
}
