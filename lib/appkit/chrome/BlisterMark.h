#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace quorvane::appkit::chrome
{
// A component that can sit in the header's brand blister: the blister tells it how
// far from its left edge to start and asks how wide it wants to be.
class BlisterMark : public juce::Component
{
public:
    // The left inset given by the blister; 47 when not in one.
    std::optional<float> inset;

    static constexpr float defaultInset = 47.0f;

    // The width in px this mark wants at that height.
    virtual int preferredWidth (int height) const = 0;
};
}
