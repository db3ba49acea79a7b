#include "app/MainComponent.h"

#include <utility>

// What the user is told when nothing can be heard, and an audio device that stopped
// by itself (its server ended, it was unplugged): the footer shows no output, as at a
// start without one, until the device is opened again.
namespace vantor::app
{
void MainComponent::useDeviceLookout (std::unique_ptr<DeviceRecovery::Lookout> lookout)
{
    deviceRecovery->useLookout (std::move (lookout));
}

namespace
{
double secondsNow()
{
    return juce::Time::getMillisecondCounterHiRes() * 0.001;
}
}

void MainComponent::followOutput()
{
    switch (deviceRecovery->follow (secondsNow()))
    {
        case DeviceRecovery::Change::lost:
            // The alert is told again, now about this loss. The source keeps its play
            // state, so it goes on once the device is back.
            toldNoOutput = false;
            repaintFooter();
            break;
        case DeviceRecovery::Change::back:
            outputError = {};
            repaintFooter();
            break;
        case DeviceRecovery::Change::none:
            break;
    }
}

void MainComponent::tellNoOutput()
{
    if (std::exchange (toldNoOutput, true))
        return;
    // Single line breaks: the framework's alert counts blank lines short and would
    // cut off its button.
    if (const auto* lost = deviceRecovery->lostDevice())
    {
        const auto name = lost->output.isNotEmpty() ? lost->output : lost->input;
        presetDialogs.warn ("No audio output", "The audio device \"" + name + "\" (" + lost->type
                                                   + ") stopped, so nothing can be heard.\nIt is opened again as soon as it is back;"
                                                     " or choose another output device in AUDIO, at the lower right of the window.");
        return;
    }
    const auto reason = outputError.isNotEmpty() ? outputError : juce::String ("No output device was found or chosen.");
    presetDialogs.warn ("No audio output", "No audio output could be opened, so nothing can be heard.\n" + reason
                                               + "\nChoose an output device in AUDIO, at the lower right of the window.");
}
}
