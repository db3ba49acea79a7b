#pragma once

#include <juce_core/juce_core.h>

// The ALSA devices as the sound library lists them at this moment, under the names
// that the framework's ALSA device type gives them. That type lists the devices only
// once per object, and it cannot simply be made anew for every look: destroyed, it
// frees the sound library's shared configuration, which the device manager may be
// reading. So a look lists them itself.
namespace vantor::app
{
struct AlsaDeviceNames
{
    juce::StringArray outputs;
    juce::StringArray inputs;
};

AlsaDeviceNames listAlsaDevices();
}
