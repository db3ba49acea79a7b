#pragma once

#include "appkit/chrome/ChromeTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorvane::appkit::chrome
{
// The look of the header's popup menus: the chrome typeface with its letter spacing
// and the theme's colours. Without a typeface it draws exactly as LookAndFeel_V4.
class MenuLook : public juce::LookAndFeel_V4
{
public:
    // Copies the typeface and tracking and sets the five popup-menu colours from the
    // theme; the owner may overwrite any of them afterwards.
    explicit MenuLook (const ChromeTheme& theme);

    // Section names on one line, 12 px high, in the lower 80 % of their row.
    void drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                     const juce::String& sectionName) override;
    // 14 px in the typeface with its tracking; the base class's font without one.
    juce::Font getPopupMenuFont() override;

    juce::Typeface::Ptr typeface;
    float tracking = 0.0f;

private:
    juce::Font font (float height) const;
};
}
