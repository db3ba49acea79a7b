#pragma once

#include "appkit/chrome/HeaderShape.h"

#include <array>
#include <optional>

// Where the header bar puts its pieces, as a pure function of its width and what it
// holds, so the bar and its tests compute it the same way.
namespace quorvane::appkit::chrome
{
inline constexpr int trailingSlots = 4;

struct HeaderLayoutInput
{
    int width = 0;
    HeaderMetrics metrics;
    std::optional<int> brandContentWidth; // the blister content's preferred width; none without content
    int registers = 4;
    int presetPreferredWidth = 0;
    // Widths of the items shown; none for an empty slot or a hidden item.
    std::optional<int> leading;
    std::array<std::optional<int>, trailingSlots> trailing;
};

struct HeaderLayout
{
    int presetBudget = 0; // px granted to the preset name
    juce::Rectangle<int> blister;
    std::optional<juce::Rectangle<int>> leading;
    juce::Rectangle<int> compareCell;
    juce::Rectangle<int> presetSlot;
    std::array<std::optional<juce::Rectangle<int>>, trailingSlots> trailing;
};

// The brand blister on the left, then the leading item; the trailing items from the
// right edge; the compare cell and the preset slot between them, centred in the free
// space. A narrow bar shrinks the preset name to 48 px first, then pushes the left
// group off the left edge by the shortfall.
HeaderLayout layOutHeader (const HeaderLayoutInput& input);
}
