#pragma once

#include "app/ContentShape.h"
#include "app/OwnedDialogs.h"
#include "app/TaskbarTitle.h"
#include "app/XEventPump.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace vantor::app
{
// The main window: a native title bar over the Scaler that holds the main component.
// It opens where the settings file's "window" value left it, fitted onto the display
// that holds it (else centred at the content's size), as the one native window it has
// from the start, with a title that taskbars read; the dialogs it opens stay above it.
// It keeps to the content's aspect within 60 % to 300 % of that size, and stores its
// place and size under "window" when it closes, before its content saves the settings
// file.
class Window : public juce::DocumentWindow,
               private juce::Timer
{
public:
    explicit Window (const juce::String& title);
    ~Window() override;

    // Quits the application.
    void closeButtonPressed() override;

    const ContentShape* contentShape() const { return shape.get(); }

private:
    // On X11 the window manager can answer the first map with a size the window had
    // before the restore: the configure events of the window's creation arrive after
    // it, and the framework takes their size. For a short while after opening, a
    // window found back at one of those earlier sizes is given its size again; any
    // other size is someone's resize and is kept.
    void timerCallback() override;

    TaskbarTitle taskbarTitle { *this };
    OwnedDialogs ownedDialogs { *this };
    XEventPump eventPump;
    std::unique_ptr<ContentShape> shape;
    juce::Rectangle<int> openedSize;
    std::array<juce::Rectangle<int>, 2> earlierSizes;
    int settleChecks = 0;
};
}
