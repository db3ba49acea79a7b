#include <juce_gui_basics/juce_gui_basics.h>

namespace vantor::app
{
// Until the main window exists the application starts and quits at once.
class Application final : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Bass Loftwright"; }
    const juce::String getApplicationVersion() override { return "1.0.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override { quit(); }
    void shutdown() override {}
};
}

START_JUCE_APPLICATION (vantor::app::Application)
