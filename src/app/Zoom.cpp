#include "app/MainComponent.h"

#include "app/FullScreen.h"

// The window's zoom and full screen, worked from inside its content: the settings
// button's menu, the window sized for a zoom and kept on its display, and the
// full-screen button.
namespace vantor::app
{
namespace
{
const juce::Displays::Display* displayHolding (juce::Rectangle<int> screenBounds)
{
    return juce::Desktop::getInstance().getDisplays().getDisplayForRect (screenBounds);
}
}

ContentArea MainComponent::windowBoundsOnDisplay() const
{
    const auto* parent = getParentComponent();
    if (parent == nullptr || ! parent->isShowing())
        return {};
    const auto* display = displayHolding (parent->getScreenBounds());
    if (display == nullptr)
        return {};

    // Before the window is on screen its frame is not known: allow for a title bar.
    int frameHeight = assumedFrameHeight;
    if (auto* window = findParentComponentOfClass<juce::ResizableWindow>())
        if (auto* peer = window->getPeer())
            frameHeight = peer->getFrameSizeIfPresent() ? peer->getFrameSizeIfPresent()->getTopAndBottom() : 0;

    const auto area = display->userArea;
    const int height = area.getHeight() - frameHeight;
    return { area.getWidth(), height < 1 ? 0 : height };
}

void MainComponent::applyZoom (double factor)
{
    auto* parent = getParentComponent();
    if (parent == nullptr)
        return;
    const auto content = zoomedContent (factor, windowBoundsOnDisplay());
    // The window follows the size of its content.
    parent->setSize (content.width, content.height);

    auto* window = findParentComponentOfClass<juce::ResizableWindow>();
    auto* peer = window != nullptr ? window->getPeer() : nullptr;
    if (peer == nullptr)
        return;
    if (const auto* display = displayHolding (window->getScreenBounds()))
    {
        const auto frame = peer->getFrameSizeIfPresent() ? *peer->getFrameSizeIfPresent() : juce::BorderSize<int>();
        window->setTopLeftPosition (keptOnDisplay (window->getBounds(), frame, display->userArea));
    }
}

bool MainComponent::windowIsFullScreen() const
{
    const auto* window = findParentComponentOfClass<juce::ResizableWindow>();
    return window != nullptr && window->isFullScreen();
}

void MainComponent::showZoomMenu()
{
    const auto* parent = getParentComponent();
    const int currentHeight = parent != nullptr ? parent->getHeight() : getHeight();
    header.showGearMenu (zoomMenu (windowBoundsOnDisplay(), currentHeight, windowIsFullScreen()),
                         [self = SafePointer<MainComponent> (this)] (int id) {
                             if (self != nullptr)
                                 self->zoomChosen (id);
                         });
}

void MainComponent::zoomChosen (int id)
{
    const auto factor = zoomFactorFor (id);
    if (! factor)
        return;
    if (windowIsFullScreen())
    {
        // The timer applies it once the window has left full screen and settled.
        pendingZoom = *factor;
        zoomSeenSize = {};
        setWindowFullScreen (*findParentComponentOfClass<juce::ResizableWindow>(), false);
        return;
    }
    applyZoom (*factor);
}

void MainComponent::toggleFullScreen()
{
    if (auto* window = findParentComponentOfClass<juce::ResizableWindow>())
        setWindowFullScreen (*window, ! window->isFullScreen());
}
}
