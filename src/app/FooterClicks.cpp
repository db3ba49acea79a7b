/*
 * Turns a mouse press into at most one footer action, by testing the layout's rectangles in a
 * fixed order. Play, pill and channel changes go to the engine and then repaint the footer strip.
 * The input list stays open after the press and reports back through callbacks that first check
 * that the component still exists.
 */
#include "app/FooterLayout.h"
#include "app/InputChoice.h"
#include "app/MainComponent.h"

#include "audio/AudioSettingsPanel.h"
#include "audio/InputRouter.h"

#include <algorithm>

// What a click on the footer does: the input list, the sample controls, the audio
// settings and the monitor pills.
namespace vantor::app
{
namespace
{
// Right and bottom edges are outside, so of two touching rectangles only one takes a point, and an
// empty rectangle takes none.
bool hits (const juce::Rectangle<int>& r, juce::Point<int> p)
{
    return r.getX() <= p.x && p.x < r.getRight() && r.getY() <= p.y && p.y < r.getBottom();
}
}

// Live input and file each have their own flag; the source in use decides which one counts, for
// the toggle in switchPlaying too.
bool MainComponent::playing() const
{
    return engine->isLiveInput() ? engine->inputEnabled() : engine->filePlaying();
}

void MainComponent::switchPlaying()
{
    // Without an output nothing may start: it would look like playing and be silent.
    if (! engine->hasOutput())
        return tellNoOutput();
    engine->setPlaying (! playing());
    repaintFooter();
}

void MainComponent::repaintFooter()
{
    // The same 34 rows as FooterLayout's strip; if one changes without the other, part of the
    // footer stays stale or too much is redrawn.
    const int s = std::min (34, getHeight());
    repaint (0, getHeight() - s, getWidth(), s);
}

void MainComponent::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    const bool live = engine->isLiveInput();
    // Built afresh for each press from the present size and source, so no stored rectangle can be
    // out of date.
    const FooterLayout f (getWidth(), getHeight(), samplePlayer, live && engine->inputChannelCount() > 0);

    // Has to come before the source test: with the sample player sourceHit spans x 164 to 464 and
    // inputHit 368 to 464, so the source would otherwise swallow every press on the input box.
    if (! f.inputHit.isEmpty() && hits (f.inputHit, p))
        return showInputs (f.inputHit);
    if (samplePlayer)
    {
        if (hits (f.open, p))
            return openSample();
        if (hits (f.sourceHit, p))
            return showSamples();
        // With neither live input nor a loaded file there is nothing to play, and the press is not
        // taken here.
        if (hits (f.play, p) && (live || engine->fileSource()))
            return switchPlaying();
    }
    if (hits (f.audio, p) || (! samplePlayer && hits (f.sourceHit, p)))
        return quorvane::appkit::showAudioSettings (*this, engine->deviceManager);
    for (int i = 0; i < 3; ++i)
        if (hits (f.pills[(size_t) i], p))
            return clickMonitor (i);
}

void MainComponent::clickMonitor (int pill)
{
    const auto after = afterPillClick (pill, { aOff, bOff }, ! irs.a.empty() && ! irs.b.empty());
    // Unchanged flags, as after "A" while one part is missing, send nothing to the engine.
    if (after == MonitorFlags { aOff, bOff })
        return;
    aOff = after.aOff;
    bOff = after.bOff;
    sendIrToEngine();
    repaintFooter();
}

void MainComponent::showInputs (juce::Rectangle<int> box)
{
    // The list outlives a click and may outlive this component: it asks through a
    // weak reference, 30 times a second.
    juce::Component::SafePointer<MainComponent> self (this);
    quorvane::appkit::InputList::Callbacks callbacks;
    // The selection word keeps the channel in bits 8 to 15: 0x0300 means channel 3.
    callbacks.isSelected = [self] (int channel) {
        return self != nullptr && channel == (int) ((self->engine->inputSelection().load() >> 8) & 0xffu);
    };
    callbacks.level = [self] (int channel) {
        return self != nullptr && channel >= 0 && channel < 64 ? self->meterLevels[(size_t) channel] : 0.0f;
    };
    callbacks.onSelect = [self] (int channel, juce::ModifierKeys) {
        if (self != nullptr)
            self->selectInputChannel (channel);
    };
    auto list = std::make_unique<quorvane::appkit::InputList> (engine->inputDeviceName(), inputStyle(),
                                                              engine->inputChannelCount(), std::move (callbacks));
    // The call-out box takes ownership of the list. The box rectangle is in this component's
    // coordinates, which is why this is passed as the parent.
    juce::CallOutBox::launchAsynchronously (std::move (list), box, this);
}

void MainComponent::selectInputChannel (int channel)
{
    const int c = std::clamp (channel, 0, 63);
    engine->inputSelection().store (InputRouter::makeSelection (InputRouter::single, (std::uint32_t) c));
    const auto device = engine->inputDeviceName();
    // Without a device name the selection still takes effect but is not remembered, since the
    // memory is kept per device.
    if (device.isNotEmpty())
        rememberInput (inputMemory (*settings.file), device, { 0, c, 0 });
    repaintFooter();
}
}
