#pragma once

#include "appkit/chrome/ChromeTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorvane::appkit::chrome
{
// A chevron button that steps to the previous or next preset.
class StepArrow : public juce::Button
{
public:
    StepArrow (const ChromeTheme& theme, bool next);

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    const ChromeTheme theme;
    const bool next;
};
}
