#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vantor::app
{
// Keeps the main window at the content's aspect while its edges are dragged: a side
// edge sets the width and the height follows, a top or bottom edge sets the height
// and the width follows. The bounds it checks include the native frame, whose height
// (top plus bottom border) it adds to the content's.
class ContentShape : public juce::ComponentBoundsConstrainer
{
public:
    ContentShape (int extraHeight, int contentWidth, int contentHeight);

    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                      const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                      bool isStretchingBottom, bool isStretchingRight) override;

    int extraHeight;
    const int contentWidth;
    const int contentHeight;
};
}
