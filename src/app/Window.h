#pragma once

#include "app/ContentShape.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace vantor::app
{
// The main window: a native title bar over the Scaler that holds the main component.
// It opens where the settings file's "window" value left it (else centred at the
// content's size), keeps to the content's aspect within 60 % to 300 % of that size,
// and stores its place and size under "window" when it closes, before its content
// saves the settings file.
class Window : public juce::DocumentWindow
{
public:
    explicit Window (const juce::String& title);
    ~Window() override;

    // Quits the application.
    void closeButtonPressed() override;

    const ContentShape* contentShape() const { return shape.get(); }

private:
    std::unique_ptr<ContentShape> shape;
};
}
