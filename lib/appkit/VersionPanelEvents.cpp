// The version panel's pointer and timer: the hover line, copying the libraries box
// and the 24 Hz tick that ends the "copied" mark and pulses the support link.
#include "appkit/PopupPress.h"
#include "appkit/VersionPanel.h"

#include <cmath>

namespace quorvane::appkit
{
namespace
{
constexpr int copiedTickCount = 27; // 1.125 s at 24 Hz
constexpr float pulseStep = 0.14f;

// Puts the text on the system clipboard, which lives on the X server. Copying reports
// nothing, so the text counts as copied only when the clipboard gives it back (without
// a reachable server it gives nothing back).
bool copyToClipboard (const juce::String& text)
{
    juce::SystemClipboard::copyTextToClipboard (text);
    return juce::SystemClipboard::getTextFromClipboard() == text;
}
}

void VersionBadge::Panel::mouseEnter (const juce::MouseEvent& e)
{
    auto* component = e.eventComponent;
    juce::String text;
    if (auto* link = dynamic_cast<Link*> (component))
        text = link->getAddress().toString (true);
    else if (component == &titleHit)
        text = titleHit.url.toString (true);
    else if (brandMark != nullptr && component == brandMark.get())
        text = brandMark->pageUrl;
    else if (component == &supportArea)
        text = supportUrl.toString (true);

    hovered = component;
    if (text != hoverUrl)
    {
        hoverUrl = text;
        repaint (hoverArea);
    }
}

void VersionBadge::Panel::mouseExit (const juce::MouseEvent& e)
{
    if (e.eventComponent != hovered)
        return;
    hovered = nullptr;
    hoverUrl = {};
    repaint (hoverArea);
}

void VersionBadge::Panel::mouseDown (const juce::MouseEvent& e)
{
    // Links and the title report their clicks here too; only the box itself copies.
    if (e.eventComponent != this || ! stampArea.contains (e.getPosition()))
        return;
    if (isPopupPress (e.mods))
    {
        juce::PopupMenu menu;
        menu.addItem (1, translate (texts::copyBuildStamp));
        const juce::Component::SafePointer<Panel> panel (this);
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ e.getScreenX(), e.getScreenY(), 1, 1 }),
                            [panel] (int chosen) {
                                if (chosen == 1 && panel != nullptr)
                                    panel->copyBuildStamp();
                            });
        return;
    }
    copyBuildStamp();
}

void VersionBadge::Panel::copyBuildStamp()
{
    if (! copyToClipboard (copyText))
        return;
    copied = true;
    copiedTicks = copiedTickCount;
    repaint();
}

void VersionBadge::Panel::timerCallback()
{
    if (copiedTicks > 0 && --copiedTicks == 0)
    {
        copied = false;
        repaint();
    }

    pulsePhase += pulseStep;
    if (pulsePhase > juce::MathConstants<float>::twoPi)
        pulsePhase -= juce::MathConstants<float>::twoPi;

    if (supportLinkButton.isVisible())
    {
        const float brightness = 0.86f + 0.14f * (std::sin (pulsePhase) * 0.5f + 0.5f);
        supportLinkButton.setColour (juce::HyperlinkButton::textColourId, config.highlightColour.withMultipliedBrightness (brightness));
        repaint (pulseArea);
    }
}
}
