#pragma once

#include "appkit/UpdateChecker.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace quorvane::appkit
{
// The small version text at the right end of the header: "v" and the running version,
// the format after a middle dot when there is room, and a dot in front while a newer
// release is known. It follows the remembered release twice a second and reports a
// click to its owner (which opens the about overlay).
class VersionStamp : public juce::Component, public juce::SettableTooltipClient, private juce::Timer
{
public:
    // format: the build form shown after the version ("Standalone").
    VersionStamp (const UpdateChecker& checker, juce::String format);
    ~VersionStamp() override;

    // Stores both, lays the parent out again and repaints.
    void setTypeface (juce::Typeface::Ptr typeface, float tracking);
    void setColours (juce::Colour rest, juce::Colour hover, juce::Colour dot);

    // The short text's width plus room for the dot while it is shown.
    int preferredWidth() const;

    const juce::String& getShortText() const noexcept { return shortText; }
    const juce::String& getLongText() const noexcept { return longText; }
    bool showsNewerRelease() const noexcept { return newer; }

    // Called when the stamp is clicked.
    std::function<void()> onClick;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

private:
    void timerCallback() override;
    void updateTooltip();
    void layOutParent();
    juce::Font font() const;

    juce::Typeface::Ptr typeface;
    float tracking = 0.0f;
    const UpdateChecker* updateChecker;
    juce::String shortText;
    juce::String longText;
    bool newer = false;
    juce::Colour restColour { 0x6bffffff };
    juce::Colour hoverColour { 0xffd8d8d8 };
    juce::Colour dotColour { 0xffff8a3d };
};
}
