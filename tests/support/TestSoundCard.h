#pragma once

// A sound card of the test's own: the alsa-lib plugin of test_sound_card.c, named in an
// ALSA configuration of the test's own (ALSA_CONFIG_PATH, set while the card exists,
// which adds the card to the process's own sound setup) with a hint, so that the device
// lists show it as `description`. Unplugged, it fails every call as a USB card whose
// cable is pulled does, and it leaves the configuration as such a card leaves the device
// list. Its sound server gone, it underruns at every write as fast as it is written to,
// and leaves the configuration too.

#include "support/PrivateSound.h"
#include "support/ProjectPaths.h"
#include "support/ScopedEnvironment.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace testing_support
{
class TestSoundCard
{
public:
    static constexpr const char* description = "Loftwright Test Card";

    // The card, plugged in; `folder` holds its configuration and control files.
    explicit TestSoundCard (std::filesystem::path folder) : control (std::move (folder))
    {
        std::filesystem::create_directories (control);
        writeConfiguration (true);
        named.emplace ("ALSA_CONFIG_PATH", configuration().string());
    }

    TestSoundCard (const TestSoundCard&) = delete;
    TestSoundCard& operator= (const TestSoundCard&) = delete;

    void unplug()
    {
        set ("unplugged", true);
        writeConfiguration (false);
    }

    // Plugged in again, or its server back.
    void plugIn()
    {
        writeConfiguration (true);
        set ("unplugged", false);
        set ("gone", false);
    }

    // Its sound server went away: every wait returns at once, every write fails with
    // an underrun, and the recovery that follows succeeds.
    void loseServer()
    {
        set ("gone", true);
        writeConfiguration (false);
    }

    // Its next wait reports an underrun, once.
    void underrun() { set ("underrun", true); }

    // It stops taking samples and holds the thread that writes them inside its write,
    // and it cannot be opened, as behind a sound server that went away without a word.
    void stall() { set ("stalled", true); }

    // It takes samples again: the writer it holds goes on, and it opens.
    void wake() { set ("stalled", false); }

    // The loudest sample it was given since it was last asked; 0 when it was given none.
    float takeHeard() { return takeHeardBy (control); }

    // The same for the card whose control folder that is.
    static float takeHeardBy (const std::filesystem::path& cardControl)
    {
        float loudest = 0.0f;
        const int fd = ::open ((cardControl / "heard").c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            return loudest;
        if (void* mapped = ::mmap (nullptr, sizeof (float), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0); mapped != MAP_FAILED)
        {
            auto* heard = static_cast<volatile float*> (mapped);
            loudest = *heard;
            *heard = 0.0f;
            ::munmap (mapped, sizeof (float));
        }
        ::close (fd);
        return loudest;
    }

    std::filesystem::path configuration() const { return control / "asound.conf"; }

    static std::string plugin() { return buildPath ("tests/libasound_module_pcm_loftwright_test_card.so"); }

private:
    void set (const char* flag, bool on)
    {
        if (on)
            std::ofstream (control / flag).put ('\n');
        else
            std::filesystem::remove (control / flag);
    }

    // Replaced in one step, as a new file: the sound library reads its configuration
    // again when the file it was named is another one.
    void writeConfiguration (bool withCard)
    {
        const auto next = control / "asound.conf.next";
        {
            std::ofstream out (next);
            out << "<" << privateAlsaConfiguration().string() << ">\n";
            if (withCard)
                out << "pcm.loftwright_card {\n"
                    << "    type loftwright_test_card\n"
                    << "    control \"" << control.string() << "\"\n"
                    << "    hint { show on description \"" << description << "\" }\n"
                    << "}\n";
        }
        std::filesystem::rename (next, configuration());
    }

    std::filesystem::path control;
    std::optional<ScopedEnvironment> named;
};
}
