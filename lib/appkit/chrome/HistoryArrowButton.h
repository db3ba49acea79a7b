#pragma once

#include "appkit/chrome/ChromeTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorvane::appkit::chrome::detail
{
// The compare cell's undo (turning back) and redo (turning forward) arrows.
class HistoryArrowButton : public juce::TextButton
{
public:
    HistoryArrowButton (const ChromeTheme& theme, bool forward);

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    const ChromeTheme theme;
    const bool forward;
};
}
