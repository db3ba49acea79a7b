#pragma once

#include "app/Window.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string_view>

namespace vantor::app
{
// True when one of the arguments is "--stills" exactly (case-sensitive, whole).
bool stillsRequested (const juce::StringArray& arguments);

// "Maker Product", with every ASCII apostrophe of either name shown as U+2019.
juce::String windowTitle (std::string_view maker, std::string_view product);

// The application: the screenshot mode when asked for, else the main window. Only
// the screenshot mode may run beside another instance.
class Application : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Bass Loftwright"; }
    const juce::String getApplicationVersion() override { return "0.6.2"; }
    bool moreThanOneInstanceAllowed() override;
    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;

private:
    std::unique_ptr<Window> window;
};
}
