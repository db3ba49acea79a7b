#pragma once

#include "appkit/chrome/BrandBlister.h"

namespace quorvane::appkit::chrome
{
// The 1 px line under the header bar that dips around the brand blister. It covers the
// whole bar, follows the blister (not owned) as it moves, and takes no clicks.
class ChromeUnderline : public juce::Component, private juce::ComponentListener
{
public:
    ChromeUnderline (const ChromeTheme& theme, HeaderMetrics metrics, BrandBlister* target);
    ~ChromeUnderline() override;

    void paint (juce::Graphics& g) override;

private:
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;
    void componentBeingDeleted (juce::Component& component) override;

    const ChromeTheme theme;
    const HeaderMetrics metrics;
    BrandBlister* target;
};
}
