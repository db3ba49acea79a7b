#include "app/InputChoice.h"
#include "app/MainComponent.h"

#include "audio/InputRouter.h"

// A change of the audio device: the input channel remembered for the input device is
// selected again, and a newly connected input takes over from a riff or a file.
namespace vantor::app
{
void MainComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    const auto setup = engine->deviceManager.getAudioDeviceSetup();
    if (setup.inputDeviceName.isNotEmpty())
    {
        const auto memory = inputMemory (*settings.file);
        const auto key = inputMemoryKey (setup.inputDeviceName);
        if (! parseInputChoice (memory.recall (key)))
        {
            const int first = setup.inputChannels.findNextSetBit (0);
            rememberInput (memory, setup.inputDeviceName, { 0, first >= 0 ? first : 0, 0 });
        }
        engine->enableAllInputs();
        const int channel = selectedChannel (parseInputChoice (memory.recall (key)), engine->activeInputMask());
        engine->inputSelection().store (InputRouter::makeSelection (InputRouter::single, (std::uint32_t) std::clamp (channel, 0, 63)));
    }

    // Only an input device that was not there at the previous change takes the source
    // over: a new buffer size or sample rate keeps the riff playing.
    const auto input = engine->inputDeviceName();
    const bool appeared = input.isNotEmpty() && input != seenInputDevice;
    seenInputDevice = input;
    if (appeared && samplePlayer && ! engine->isLiveInput())
        useInput (true);
    if (engine->hasOutput())
        outputError = {}; // an old reason would be wrong about a later loss
    repaintFooter();
}
}
