/*
 * Starts the program either as a one-shot run that writes the stills and ends with their result as
 * its exit code, or with the main window. One argument test decides both the instance rule and the
 * path initialise takes, so the two agree.
 */
#include "app/Application.h"

#include "app/MainComponent.h"
#include "app/Stills.h"
#include "presets/Identity.h"

#include <string>

namespace vantor::app
{
bool stillsRequested (const juce::StringArray& arguments)
{
    return arguments.contains ("--stills");
}

juce::String windowTitle (std::string_view maker, std::string_view product)
{
    std::string bytes;
    // Goes byte by byte: in UTF-8 an apostrophe byte cannot be part of a longer character, so
    // other characters pass through whole.
    for (const auto part : { maker, std::string_view (" "), product })
        for (const char c : part)
            bytes += c == '\'' ? std::string ("\xE2\x80\x99") : std::string (1, c);
    return juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
}

bool Application::moreThanOneInstanceAllowed()
{
    return stillsRequested (getCommandLineParameterArray());
}

void Application::initialise (const juce::String&)
{
    if (const auto arguments = getCommandLineParameterArray(); stillsRequested (arguments))
    {
        const auto folder = stills::outputFolder (arguments, juce::File::getCurrentWorkingDirectory());
        setApplicationReturnValue (MainComponent::writeStills (folder));
        // Asks the message loop to stop and comes back, so without the return below the window
        // would still be made.
        quit();
        return;
    }
    window = std::make_unique<Window> (windowTitle (productIdentity.maker, productIdentity.product));
}

void Application::shutdown()
{
    window.reset();
}

void Application::systemRequestedQuit()
{
    quit();
}
}
