#pragma once

#include "audio/InputList.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <optional>

// The input channel chosen for each audio interface, remembered in the settings file
// under "inputOf " and the device's name, and the look of the input list.
namespace vantor::app
{
// One channel, or a pair of channels (mode 1 mixed, mode 2 split), 0-based.
struct InputChoice
{
    std::uint32_t mode = 0;
    int channel = 0;
    int second = 0;

    bool operator== (const InputChoice&) const = default;
};

// How the choices are kept: a key's text, and storing one.
struct InputMemory
{
    std::function<juce::String (const juce::String& key)> recall;
    std::function<void (const juce::String& key, const juce::String& text)> store;
};

// Over a settings file, which must outlive the hooks.
InputMemory inputMemory (juce::PropertiesFile& settings);

juce::String inputMemoryKey (const juce::String& device);

// Stores the choice as its 1-based channel number ("3"), a mixed pair ("3+4") or a
// split pair ("3/4"); nothing without a store hook.
void rememberInput (const InputMemory& memory, const juce::String& device, const InputChoice& choice);

// Reads what rememberInput stores: channel numbers of one or two digits from 1 to 64.
std::optional<InputChoice> parseInputChoice (const juce::String& text);

// The channel to select on a device whose active input channels are `activeMask`:
// the remembered one while the device has it (both of a pair), else the lowest active
// channel, else channel 0.
int selectedChannel (const std::optional<InputChoice>& remembered, std::uint64_t activeMask);

// The input list in the application's colours and text.
quorvane::appkit::InputListStyle inputStyle();
}
