#include "audio/SystemDeviceTypes.h"

#include "audio/AlsaDeviceList.h"
#include "audio/AlsaDeviceType.h"

#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>

#include <dlfcn.h>
#include <unistd.h>

namespace vantor::app
{
namespace
{
std::string valueOr (const std::function<const char* (const char*)>& environment, const char* name, const char* otherwise)
{
    const char* value = environment (name);
    return value != nullptr && *value != '\0' ? value : otherwise;
}

// JACK's client library prints every failed connection, and more, on the console
// unless told where its messages go. The framework later opens the library under the
// same name, which gives it this same, already told, copy.
void silenceJackLibrary()
{
    static std::once_flag once;
    std::call_once (once, [] {
        void* library = dlopen ("libjack.so.0", RTLD_LAZY);
        if (library == nullptr)
            library = dlopen ("libjack.so", RTLD_LAZY);
        if (library == nullptr)
            return;
        using Reporter = void (*) (const char*);
        using SetReporter = void (*) (Reporter);
        for (const char* name : { "jack_set_error_function", "jack_set_info_function" })
            if (auto set = reinterpret_cast<SetReporter> (dlsym (library, name)))
                set ([] (const char*) {});
    });
}
}

std::vector<std::filesystem::path> jackServerSockets (const std::function<const char* (const char*)>& environment,
                                                      unsigned userId, const std::filesystem::path& serverFolder)
{
    const auto server = valueOr (environment, "JACK_DEFAULT_SERVER", "default");
    std::vector<std::filesystem::path> sockets;
    if (environment ("JACK_PROMISCUOUS_SERVER") != nullptr)
        sockets.push_back (serverFolder / ("jack_" + server + "_0"));
    else
        sockets.push_back (serverFolder / ("jack_" + server + "_" + std::to_string (userId) + "_0"));

    const std::filesystem::path remote = valueOr (environment, "PIPEWIRE_REMOTE", "pipewire-0");
    const auto runtime = valueOr (environment, "PIPEWIRE_RUNTIME_DIR", valueOr (environment, "XDG_RUNTIME_DIR", "").c_str());
    if (remote.is_absolute())
        sockets.push_back (remote);
    else if (! runtime.empty())
        sockets.push_back (std::filesystem::path (runtime) / remote);
    return sockets;
}

std::vector<std::filesystem::path> jackServerSockets()
{
    return jackServerSockets ([] (const char* name) { return std::getenv (name); }, (unsigned) getuid(), "/dev/shm");
}

bool anySocket (const std::vector<std::filesystem::path>& paths)
{
    for (const auto& path : paths)
    {
        std::error_code error;
        if (std::filesystem::is_socket (path, error))
            return true;
    }
    return false;
}

void addSystemDeviceTypes (juce::AudioDeviceManager& devices, bool withJack)
{
    devices.addAudioDeviceType (std::make_unique<AlsaDeviceType>());
    if (withJack)
    {
        silenceJackLibrary();
        devices.addAudioDeviceType (std::unique_ptr<juce::AudioIODeviceType> (juce::AudioIODeviceType::createAudioIODeviceType_JACK()));
    }
}

bool SystemDeviceLookout::listed (const DeviceRecovery::Wanted& wanted)
{
    const auto has = [] (const juce::StringArray& names, const juce::String& name) {
        return name.isEmpty() || names.contains (name);
    };
    if (wanted.type == "ALSA")
    {
        const auto alsa = listAlsaDevices();
        return has (alsa.outputs, wanted.output) && has (alsa.inputs, wanted.input);
    }
    if (wanted.type != "JACK" || ! anySocket (jackServerSockets()))
        return false;
    if (jack == nullptr)
    {
        silenceJackLibrary();
        jack.reset (juce::AudioIODeviceType::createAudioIODeviceType_JACK());
    }
    // The JACK type lists the server's clients afresh on every scan.
    jack->scanForDevices();
    return has (jack->getDeviceNames (false), wanted.output) && has (jack->getDeviceNames (true), wanted.input);
}
}
