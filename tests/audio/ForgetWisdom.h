#pragma once

// FFTW's wisdom is process-wide; a test that needs a process without it forgets it.
#include "audio/FftBlock.h"

#include <fftw3.h>

#include <mutex>

namespace fft_testing
{
inline void forgetWisdom()
{
    const std::lock_guard<std::mutex> lock (vantor::app::FftBlock::plannerMutex());
    fftwf_forget_wisdom();
}
}
