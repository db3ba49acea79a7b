#pragma once

// The sound setup every test process runs with, set up before its first test: an ALSA
// configuration of its own (support/private_sound.conf), whose default output is a
// sound card of the tests' own, and no way to the user's JACK, PulseAudio or PipeWire
// servers. A test that opens a device through the framework's ALSA or JACK types
// therefore never hears, touches or waits for the machine's sound servers, whatever
// the machine runs.

#include <filesystem>

namespace testing_support
{
// Sets the process up so (once; the folder it needs is removed at exit).
void usePrivateSound();

// The process's own ALSA configuration, for a test's configuration to include.
std::filesystem::path privateAlsaConfiguration();

// The control folder of the card that is the default output.
std::filesystem::path privateDefaultCard();
}
