/*
 * Makes one temporary folder, fills it with an ALSA configuration and a card folder, then sets the
 * environment variables that steer ALSA, JACK, PulseAudio and PipeWire. The shared folder path is
 * the base of the paths handed out here and also marks that setup has run. Until usePrivateSound()
 * sets it, the two path functions return bare relative names.
 */
#include "support/PrivateSound.h"

#include "support/ProjectPaths.h"
#include "support/TestSoundCard.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>

#include <unistd.h>

namespace testing_support
{
namespace
{
namespace fs = std::filesystem;

fs::path folder;

void replaceAll (std::string& text, const std::string& placeholder, const std::string& value)
{
    // The search resumes after the inserted value, so a value that contains its own placeholder is
    // not expanded again.
    for (auto at = text.find (placeholder); at != std::string::npos; at = text.find (placeholder, at + value.size()))
        text.replace (at, placeholder.size(), value);
}

void removeFolder()
{
    std::error_code ignored;
    fs::remove_all (folder, ignored);
}
}

void usePrivateSound()
{
    if (! folder.empty())
        return;
    std::string pattern = (fs::temp_directory_path() / "loftwright-sound-XXXXXX").string();
    if (::mkdtemp (pattern.data()) == nullptr)
        std::abort();
    folder = pattern;
    // Registered once the static path already exists, so at exit the removal runs before that path
    // is destroyed.
    std::atexit (removeFolder);
    fs::create_directories (privateDefaultCard());
    fs::create_directories (folder / "runtime");
    fs::permissions (folder / "runtime", fs::perms::owner_all);

    std::ifstream in (sourcePath ("tests/support/private_sound.conf"));
    std::string configuration { std::istreambuf_iterator<char> (in), {} };
    // A file that cannot be opened also reads as empty, so this check stops both cases.
    if (configuration.empty())
        std::abort();
    replaceAll (configuration, "@PLUGIN@", TestSoundCard::plugin());
    replaceAll (configuration, "@CARD@", privateDefaultCard().string());
    std::ofstream (privateAlsaConfiguration()) << configuration;

    const auto runtime = (folder / "runtime").string();
    const std::pair<const char*, std::string> variables[] = {
        { "ALSA_CONFIG_PATH", privateAlsaConfiguration().string() },
        { "JACK_DEFAULT_SERVER", "loftwright-tests-none-" + std::to_string (::getpid()) },
        { "JACK_NO_START_SERVER", "1" },
        { "PULSE_SERVER", "unix:" + (folder / "no-pulse").string() },
        { "PIPEWIRE_REMOTE", "loftwright-tests-none" },
        { "PIPEWIRE_RUNTIME_DIR", runtime },
        { "XDG_RUNTIME_DIR", runtime },
    };
    for (const auto& [name, value] : variables)
        ::setenv (name, value.c_str(), 1);
}

fs::path privateAlsaConfiguration()
{
    return folder / "asound.conf";
}

fs::path privateDefaultCard()
{
    return folder / "default-card";
}
}
