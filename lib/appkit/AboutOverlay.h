#pragma once

#include "appkit/VersionBadge.h"

namespace quorvane::appkit
{
// A dimmed layer over a whole component (the window) with the version panel centred
// on it. It follows the covered component's size; Escape or a click beside the panel
// asks its owner to close it (onClose), and the owner deletes it later.
class VersionBadge::AboutOverlay : public juce::Component, private juce::ComponentListener
{
public:
    // Sizes itself to the parent and follows it; does not add itself to it.
    AboutOverlay (std::unique_ptr<Panel> panel, juce::Component& parent);
    ~AboutOverlay() override;

    std::function<void()> onClose;

    Panel& getPanel() const noexcept { return *panel; }

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    void childBoundsChanged (juce::Component* child) override;

private:
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;
    void centrePanel();

    std::unique_ptr<Panel> panel;
    juce::Component::SafePointer<juce::Component> parent;
};
}
