#include "appkit/AboutOverlay.h"

#include "appkit/VersionPanel.h"

namespace quorvane::appkit
{
VersionBadge::AboutOverlay::AboutOverlay (std::unique_ptr<Panel> p, juce::Component& covered)
    : panel (std::move (p)), parent (&covered)
{
    addAndMakeVisible (*panel);
    setWantsKeyboardFocus (true);
    setBounds (covered.getLocalBounds());
    covered.addComponentListener (this);
}

VersionBadge::AboutOverlay::~AboutOverlay()
{
    if (parent != nullptr)
        parent->removeComponentListener (this);
    onClose = nullptr;
    panel.reset();
}

void VersionBadge::AboutOverlay::mouseDown (const juce::MouseEvent&)
{
    // Clicks on the panel go to the panel; this one landed beside it.
    if (onClose)
        onClose();
}

void VersionBadge::AboutOverlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha (0.22f));
}

bool VersionBadge::AboutOverlay::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::escapeKey || key.getModifiers().isAnyModifierKeyDown())
        return false;
    if (onClose)
        onClose();
    return true;
}

void VersionBadge::AboutOverlay::resized()
{
    centrePanel();
}

void VersionBadge::AboutOverlay::childBoundsChanged (juce::Component*)
{
    centrePanel();
}

void VersionBadge::AboutOverlay::componentMovedOrResized (juce::Component& component, bool, bool)
{
    setBounds (component.getLocalBounds());
}

void VersionBadge::AboutOverlay::centrePanel()
{
    panel->setTopLeftPosition ((getWidth() - panel->getWidth()) / 2, (getHeight() - panel->getHeight()) / 2);
}
}
