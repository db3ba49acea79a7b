#include "app/MainComponent.h"

#include "app/FooterLayout.h"
#include "app/SettledZoom.h"

// The 30 Hz tick on the message thread.
namespace vantor::app
{
namespace
{
// Asks the window system, so it is asked only when the answer matters.
bool inMinimisedWindow (const juce::Component& c)
{
    const auto* peer = c.getPeer();
    return peer != nullptr && peer->isMinimised();
}
}

void MainComponent::timerCallback()
{
    // A setting left alone for 12 ticks becomes an undo step of the playing register.
    history->tick();
    // An IR the engine could not exchange yet is retried until it can.
    engine->commitPending();
    followOutput();

    const bool fullScreen = windowIsFullScreen();
    header.setFullScreen (fullScreen);

    const auto* content = getParentComponent() != nullptr ? getParentComponent() : this;
    if (const auto zoom = settledZoom (pendingZoom, zoomSeenSize, zoomSeenAt, { content->getWidth(), content->getHeight() },
                                       juce::Time::getMillisecondCounterHiRes() * 0.001, fullScreen))
        applyZoom (*zoom);

    if (engine->isLiveInput())
    {
        // Each peak is taken with one exchange, so none between two ticks is lost.
        for (int c = 0; c < 64; ++c)
            meterLevels[(size_t) c] = std::max (meterLevels[(size_t) c] * 0.85f, engine->router.takePeak (c));
        if (engine->inputChannelCount() > 0)
            repaint (FooterLayout (getWidth(), getHeight(), samplePlayer, true).inputHit);
    }

    followSpectrum();
}

void MainComponent::followSpectrum()
{
    // A minimised window shows no spectrum: nothing is tapped, analysed or painted
    // until it is restored.
    const auto& panel = picker.panel;
    const bool shown = panel.selected >= 0 && panel.spectrumShown && panel.spectrumEnabled && ! inMinimisedWindow (*this);
    engine->outputTap()->enabled = shown;
    engine->inputTap()->enabled = shown;

    if (shown)
    {
        const bool output = outputAnalyser.tick (*engine->outputTap(), outputSpectrum);
        const bool input = inputAnalyser.tick (*engine->inputTap(), inputSpectrum);
        if (output || input || ! spectraShown)
            picker.setSpectra (outputSpectrum, inputSpectrum);
    }
    else if (spectraShown)
    {
        picker.setSpectra ({}, {});
        outputAnalyser.reset();
        inputAnalyser.reset();
    }
    spectraShown = shown;
}
}
