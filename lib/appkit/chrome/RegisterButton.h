#pragma once

#include "appkit/chrome/ChromeTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace quorvane::appkit::chrome
{
// One lettered compare register. A click plays it (the button's onClick), a popup
// press (right button or Ctrl + click) asks for its menu, and dragging it onto another
// register asks to copy it there. The toggle state marks the playing register.
class RegisterButton : public juce::TextButton, public juce::DragAndDropTarget
{
public:
    // The pointer must move further than this many px before a press becomes a drag.
    static constexpr int dragThreshold = 6;

    RegisterButton (int index, const ChromeTheme& theme);

    // What a drag of a register carries, and the register it came from (none for
    // anything else).
    static juce::var dragDescription (int sourceIndex);
    static std::optional<int> sourceOf (const juce::var& description);

    int index() const { return position; }
    bool isDragging() const { return dragging; }
    bool isDropHover() const { return dropHover; }
    bool isFilled() const { return filled; }
    // The dot that marks an edited register; repaints only on a change.
    void setFilled (bool shouldShowDot);

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

    const ChromeTheme theme;
    float fontHeight = 12.5f;
    // Letter colours replacing dimText, text and bright when set.
    std::optional<juce::Colour> restingLetterColour;
    std::optional<juce::Colour> hoverLetterColour;
    std::optional<juce::Colour> playingLetterColour;
    std::function<void()> onMenu;
    // Called on the target with (source index, target index).
    std::function<void (int from, int to)> onDrop;

private:
    void setDropHover (bool hovering);

    const int position;
    bool dragging = false;  // a drag started from this button and the press has not ended
    bool popupPress = false; // the current press asked for the menu
    bool filled = false;
    bool dropHover = false;
};
}
