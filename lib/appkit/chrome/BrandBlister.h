#pragma once

#include "appkit/chrome/BlisterMark.h"
#include "appkit/chrome/ChromeTheme.h"
#include "appkit/chrome/HeaderShape.h"

namespace quorvane::appkit::chrome
{
// The deeper part of the header bar that holds the brand. It paints the bump in the
// bar's colour and gives its content (not owned) its whole area; only the content
// takes clicks.
class BrandBlister : public juce::Component, private juce::ComponentListener
{
public:
    // The content's inset from the blister's left edge, with and without a shoulder.
    static constexpr float shoulderInset = 47.0f;
    static constexpr float plainInset = 5.0f;

    BrandBlister (const ChromeTheme& theme, HeaderMetrics metrics);
    ~BrandBlister() override;

    // Swaps the content: the old one leaves the blister with its inset cleared, the new
    // one is inset, shown and given the whole area. Null leaves the blister empty.
    void setContent (BlisterMark* newContent);
    BlisterMark* content() const { return mark; }
    bool hasLeftShoulder() const { return metrics.leftShoulder; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void componentBeingDeleted (juce::Component& component) override;

    const ChromeTheme theme;
    const HeaderMetrics metrics;
    BlisterMark* mark = nullptr;
};
}
