#pragma once

#include "audio/DeviceRecovery.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <filesystem>
#include <functional>
#include <vector>

// The sound systems the audio settings offer: ALSA always, JACK only while a JACK
// server listens. Looking for JACK's devices loads JACK's client library and connects
// to the server; with none running, that costs start time and the library prints a
// page of errors. A look for the server's socket decides first, and the library's own
// messages are kept off the console.
namespace vantor::app
{
// Where a listening server has its socket: JACK's own server in `serverFolder`, named
// for the server ("default" unless JACK_DEFAULT_SERVER names another) and the user (or
// for no user, when JACK_PROMISCUOUS_SERVER shares it); and PipeWire's, which answers
// JACK clients through its JACK library (PIPEWIRE_REMOTE, default "pipewire-0", in
// PIPEWIRE_RUNTIME_DIR or XDG_RUNTIME_DIR). `environment` reads a variable, null when
// it is not set.
std::vector<std::filesystem::path> jackServerSockets (const std::function<const char* (const char*)>& environment,
                                                      unsigned userId, const std::filesystem::path& serverFolder);
// The same for this process: its environment, its user and /dev/shm.
std::vector<std::filesystem::path> jackServerSockets();

// Whether any of the paths is a socket.
bool anySocket (const std::vector<std::filesystem::path>& paths);

// Gives the device manager ALSA (the framework's devices, held by AlsaDeviceType), and
// JACK when `withJack`, whose client library then reports into nothing. Call before the
// manager looks for devices.
void addSystemDeviceTypes (juce::AudioDeviceManager& devices, bool withJack);

// Looks whether a stopped ALSA or JACK device is listed again, as the devices are at
// that moment: ALSA's are listed afresh on every look, JACK's by a device type of its
// own, and only while a server's socket is there.
class SystemDeviceLookout : public DeviceRecovery::Lookout
{
public:
    bool listed (const DeviceRecovery::Wanted& wanted) override;

private:
    std::unique_ptr<juce::AudioIODeviceType> jack;
};
}
