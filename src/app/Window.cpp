#include "app/Window.h"

#include "app/Scaler.h"
#include "panel/Palette.h"

#include <cmath>

namespace vantor::app
{
Window::Window (const juce::String& title)
    : juce::DocumentWindow (title, juce::Colour (palette::nearBlack), juce::DocumentWindow::allButtons, true)
{
    setUsingNativeTitleBar (true);
    auto* scaler = new Scaler();
    setContentOwned (scaler, true);
    const int w0 = scaler->getWidth();
    const int h0 = scaler->getHeight();

    setResizable (true, false);
    shape = std::make_unique<ContentShape> (0, w0, h0);
    shape->setSizeLimits (w0 * 6 / 10, h0 * 6 / 10, w0 * 3, h0 * 3 + 64);
    setConstrainer (shape.get());

    const auto* settings = scaler->mainComponent().settingsFile();
    const auto saved = settings != nullptr ? settings->getValue ("window") : juce::String();
    if (saved.isEmpty() || ! restoreWindowStateFromString (saved))
        centreWithSize (w0, h0);
    setVisible (true);

    if (auto* peer = getPeer())
        if (const auto frame = peer->getFrameSizeIfPresent())
            shape->extraHeight = frame->getTopAndBottom();
    // Even a restored window starts at the content's aspect.
    setSize (getWidth(), int (std::nearbyint (double (h0) * getWidth() / w0)));
}

Window::~Window()
{
    if (auto* scaler = dynamic_cast<Scaler*> (getContentComponent()))
        if (auto* settings = scaler->mainComponent().settingsFile())
            settings->setValue ("window", getWindowStateAsString());
    setConstrainer (nullptr);
    shape.reset();
}

void Window::closeButtonPressed()
{
    if (auto* application = juce::JUCEApplication::getInstance())
        application->systemRequestedQuit();
}
}
