#pragma once

#include "appkit/chrome/ChromeTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorvane::appkit::chrome
{
// A text button with no frame: its text in tracked chrome type, brighter under the
// pointer, optionally led by a dimmer caption and shortened with "..." to fit.
class FlatItem : public juce::TextButton
{
public:
    explicit FlatItem (const ChromeTheme& theme, float fontHeight = 12.0f, bool elide = false);

    // The item's typeface at fontHeight.
    juce::Font font() const;
    // The tracked width of a text in the item's font.
    float textWidth (const juce::String& text) const;
    // The button text as drawn in a space that wide: whole when it fits or elide is
    // off; otherwise as much of it as fits before "...", with blanks before the dots
    // removed ("..." alone when nothing fits).
    juce::String shownText (float available) const;
    // The space between the caption and the text.
    float captionGap() const { return 0.45f * fontHeight; }

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    const ChromeTheme theme;
    float fontHeight;
    bool elide;
    // Drawn at half strength before the text; none when empty.
    juce::String caption;
};
}
