#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// The context menu of a compare register: copy it to any other register, or copy the
// playing register into it.
namespace quorvane::appkit::chrome
{
// "A" for register 0, "B" for 1 and so on.
juce::String registerLetter (int index);

struct RegisterCopy
{
    int from = 0;
    int to = 0;

    bool operator== (const RegisterCopy&) const = default;
};

// Result id of "Copy the one playing here"; "Copy to" register j has the id j + 1.
inline constexpr int copyPlayingHereId = 100;

// A section header naming the register, "Copy to" every other one of the history's
// registers, and, unless it is the playing one, "Copy the one playing here".
juce::PopupMenu registerCopyMenu (int index, int registerCount, int playing);

// The copy a result of that menu asks for; none when dismissed (0) or for an id the
// menu does not offer.
std::optional<RegisterCopy> chosenCopy (int result, int index, int registerCount, int playing);
}
