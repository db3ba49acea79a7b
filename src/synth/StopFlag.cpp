/*
 * Gives each thread its own stop pointer, null at first.
 */
#include "synth/StopFlag.h"

namespace vantor::synth
{
thread_local constinit const std::atomic<std::uint8_t>* stopFlag = nullptr;
}
