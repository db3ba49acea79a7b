#pragma once

// The six built-in bass riffs: their table and where their files are. The files live
// in one folder fixed when the program is built; the program looks nowhere else.

#include <juce_core/juce_core.h>

#include <array>

namespace vantor::app
{
struct Riff
{
    const char* file;   // the file's name in the riffs folder
    const char* title;  // shown in the sample menu and as the source's title
    int menuId;         // the riff's item in the sample menu
};

// In index order: riff n is riffs[n].
inline constexpr std::array<Riff, 6> riffs { {
    { "cptd.flac", "Copper Tide", 1 },
    { "slow-lantern-1.flac", "Slow Lantern 1", 2 },
    { "slow-lantern-2.flac", "Slow Lantern 2", 3 },
    { "harbor-ash-1.flac", "Harbor of Ash 1", 4 },
    { "harbor-ash-2.flac", "Harbor of Ash 2", 5 },
    { "glass-orchard.flac", "Glass Orchard", 6 },
} };

// The folder the build fixed: the project's src/data/riffs on the build machine.
juce::File riffsFolder();

// Riff n in `folder`; an empty juce::File for an index outside the table.
juce::File riffFile (int n, const juce::File& folder = riffsFolder());

// The lowest index whose file exists in `folder`, -1 when none does.
int firstAvailableRiff (const juce::File& folder = riffsFolder());
}
