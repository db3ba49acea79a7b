#include "audio/AlsaDeviceList.h"

#include <alsa/asoundlib.h>

#include <cstdlib>

namespace vantor::app
{
namespace
{
// One direction's devices, by id and name, in the order the framework lists them.
struct Listing
{
    juce::StringArray ids;
    juce::StringArray names;

    void add (const juce::String& id, const juce::String& name)
    {
        ids.add (id);
        names.add (name);
    }

    void moveToFront (const juce::String& id)
    {
        const int index = ids.indexOf (id);
        ids.move (index, 0);
        names.move (index, 0);
    }

    juce::StringArray numberedNames()
    {
        names.appendNumbersToDuplicates (false, true);
        return names;
    }
};

juce::String hintField (const void* hint, const char* field)
{
    char* text = snd_device_name_get_hint (hint, field);
    const auto value = juce::String::fromUTF8 (text);
    std::free (text);
    return value;
}

bool opens (const char* id, snd_pcm_stream_t stream)
{
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open (&pcm, id, stream, SND_PCM_NONBLOCK) < 0)
        return false;
    snd_pcm_close (pcm);
    return true;
}
}

AlsaDeviceNames listAlsaDevices()
{
    Listing outputs, inputs;
    void** hints = nullptr;
    if (snd_device_name_hint (-1, "pcm", &hints) == 0)
    {
        for (void** hint = hints; *hint != nullptr; ++hint)
        {
            const auto id = hintField (*hint, "NAME");
            if (id.isEmpty() || id.startsWith ("default:") || id.startsWith ("sysdefault:") || id.startsWith ("plughw:")
                || id == "null")
                continue;
            const auto description = hintField (*hint, "DESC");
            const auto name = description.isNotEmpty() ? description.replace ("\n", "; ") : id;
            const auto direction = hintField (*hint, "IOID");
            // The mixing and sharing plugins are offered only for the direction they serve.
            if (direction != "Input" && ! id.startsWith ("dsnoop"))
                outputs.add (id, name);
            if (direction != "Output" && ! id.startsWith ("dmix"))
                inputs.add (id, name);
        }
        snd_device_name_free_hint (hints);
    }

    // The default device and the desktop sound server's are offered whenever they
    // open, listed or not, and come first.
    struct Named
    {
        const char* id;
        const char* output;
        const char* input;
    };
    for (const auto& device : { Named { "default", "Default ALSA Output", "Default ALSA Input" },
                                Named { "pulse", "Pulseaudio output", "Pulseaudio input" } })
    {
        if (outputs.ids.contains (device.id))
            continue;
        if (opens (device.id, SND_PCM_STREAM_PLAYBACK))
            outputs.add (device.id, device.output);
        if (opens (device.id, SND_PCM_STREAM_CAPTURE))
            inputs.add (device.id, device.input);
    }
    for (const char* id : { "pulse", "default" })
    {
        outputs.moveToFront (id);
        inputs.moveToFront (id);
    }
    return { outputs.numberedNames(), inputs.numberedNames() };
}
}
