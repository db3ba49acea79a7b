/*
 * Puts a caller's main component into a visible native window with 960 x 530 content, and gives
 * the user area of the display it is on.
 */
#pragma once

#include "app/MainComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace main_testing
{
// A window on the desktop whose content holds the main component, as the Scaler does.
struct WindowAround
{
    explicit WindowAround (vantor::app::MainComponent& main, juce::Point<int> at = { 40, 30 })
    {
        content.setSize (960, 530);
        content.addAndMakeVisible (main);
        window.setUsingNativeTitleBar (true);
        window.setContentNonOwned (&content, true);
        window.setTopLeftPosition (at);
        window.setVisible (true);
    }

    juce::Rectangle<int> userArea() const
    {
        return juce::Desktop::getInstance().getDisplays().getDisplayForRect (window.getScreenBounds())->userArea;
    }

    // Declared before the window, so it is destroyed after the window that points to it without
    // owning it.
    juce::Component content;
    juce::DocumentWindow window { "Zoom", juce::Colours::black, 0, true };
};
}
