#include "app/Window.h"

#include "app/Scaler.h"
#include "app/StoredWindow.h"
#include "panel/Palette.h"

#include <algorithm>
#include <cmath>

namespace vantor::app
{
Window::Window (const juce::String& title)
    : juce::DocumentWindow (title, juce::Colour (palette::nearBlack), juce::DocumentWindow::allButtons, false)
{
    // The native title bar, the resizing and the constrainer each give a window on the
    // desktop a new native window, and the framework shows each new one at once: they
    // are all set before the window goes on the desktop, so that one window is ever
    // mapped.
    setUsingNativeTitleBar (true);
    auto* scaler = new Scaler();
    setContentOwned (scaler, true);
    const int w0 = scaler->getWidth();
    const int h0 = scaler->getHeight();

    setResizable (true, false);
    shape = std::make_unique<ContentShape> (0, w0, h0);
    shape->setSizeLimits (w0 * 6 / 10, h0 * 6 / 10, w0 * 3, h0 * 3 + 64);
    setConstrainer (shape.get());
    addToDesktop();

    earlierSizes[0] = getLocalBounds();
    const auto* settings = scaler->mainComponent().settingsFile();
    auto stored = readStoredWindow (settings != nullptr ? settings->getValue ("window") : juce::String());
    if (stored)
        if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (stored->bounds))
            stored = fittedOnto (*stored, display->userArea, w0, h0);
    const bool restored = stored && restoreWindowStateFromString (stored->toString());
    if (! restored)
        centreWithSize (w0, h0);
    setVisible (true);

    earlierSizes[1] = restored ? stored->bounds.withZeroOrigin() : getLocalBounds();
    int width = getWidth();
    if (auto* peer = getPeer())
        if (const auto frame = peer->getFrameSizeIfPresent())
        {
            shape->extraHeight = frame->getTopAndBottom();
            // On X11 the framework learns the frame's size half-way through a restore and
            // then takes the side borders off the stored width a second time: the window
            // would come back narrower at every start. The stored width, within the limits.
            if (restored && ! isFullScreen())
                width = std::clamp (stored->bounds.getWidth(),
                                    shape->getMinimumWidth() - frame->getLeftAndRight(),
                                    shape->getMaximumWidth() - frame->getLeftAndRight());
        }
    // Even a restored window starts at the content's aspect.
    setSize (width, int (std::nearbyint (double (h0) * width / w0)));
    openedSize = getLocalBounds();
    settleChecks = 8;
    startTimer (125);
}

void Window::timerCallback()
{
    const auto now = getLocalBounds();
    const bool backAtAnEarlierSize = now != openedSize
                                     && std::find (earlierSizes.begin(), earlierSizes.end(), now) != earlierSizes.end();
    if (backAtAnEarlierSize && ! isFullScreen() && ! isMinimised())
        setSize (openedSize.getWidth(), openedSize.getHeight());
    else if (now != openedSize)
        settleChecks = 0;
    if (--settleChecks <= 0)
        stopTimer();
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
