#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorvane::appkit
{
// A button that shows a small line icon, drawn on a 24 x 24 grid and scaled into the
// button, optionally on a box. The owner sets the tooltip, the click and the focus.
class IconButton : public juce::Button
{
public:
    // Kinds: 0 upload tray, 1 download tray (also any kind outside 0..9), 2 and 3 circular
    // arrows turning anticlockwise and clockwise, 4 gear, 5 bin, 6 floppy disk, 7 floppy
    // disk with a plus, 8 enter full screen, 9 leave full screen.
    explicit IconButton (int kind);

    // Where the icon's grid goes within bounds of that size.
    static juce::Rectangle<float> iconArea (juce::Rectangle<float> bounds, bool boxed);

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    juce::Colour iconColour { 0xffc0c0c8 }; // the icon, and the box outline
    juce::Colour boxColour { 0xff1b1b1f };
    bool boxed = false;
    const int kind;
};
}
