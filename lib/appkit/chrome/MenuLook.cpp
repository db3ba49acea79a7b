#include "appkit/chrome/MenuLook.h"

namespace quorvane::appkit::chrome
{
MenuLook::MenuLook (const ChromeTheme& theme) : typeface (theme.typeface), tracking (theme.tracking)
{
    setColour (juce::PopupMenu::backgroundColourId, theme.background.brighter (0.25f));
    setColour (juce::PopupMenu::textColourId, theme.text);
    setColour (juce::PopupMenu::headerTextColourId, theme.dimText);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, theme.accent.withAlpha (0.35f));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colours::white);
}

juce::Font MenuLook::font (float height) const
{
    if (typeface == nullptr)
        return juce::Font (height);
    return juce::Font (typeface).withHeight (height).withExtraKerningFactor (tracking);
}

juce::Font MenuLook::getPopupMenuFont()
{
    if (typeface == nullptr)
        return LookAndFeel_V4::getPopupMenuFont();
    return font (14.0f);
}

void MenuLook::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                           const juce::String& sectionName)
{
    if (typeface == nullptr)
    {
        LookAndFeel_V4::drawPopupMenuSectionHeader (g, area, sectionName);
        return;
    }
    g.setFont (font (12.0f));
    g.setColour (findColour (juce::PopupMenu::headerTextColourId));
    g.drawFittedText (sectionName, area.getX() + 12, area.getY(), area.getWidth() - 16,
                      (int) ((float) area.getHeight() * 0.8f), juce::Justification::bottomLeft, 1);
}
}
