#include "appkit/chrome/FlatItem.h"

#include "appkit/chrome/TrackedText.h"

namespace quorvane::appkit::chrome
{
namespace
{
constexpr const char* dots = "...";
}

FlatItem::FlatItem (const ChromeTheme& t, float height, bool shorten) : theme (t), fontHeight (height), elide (shorten)
{
}

juce::Font FlatItem::font() const
{
    return trackedFont (theme.typeface, fontHeight);
}

float FlatItem::textWidth (const juce::String& text) const
{
    return trackedWidth (text, font(), theme.tracking);
}

juce::String FlatItem::shownText (float available) const
{
    auto text = getButtonText();
    if (! elide || textWidth (text) <= available)
        return text;

    while (text.isNotEmpty() && textWidth (text + dots) > available)
        text = text.dropLastCharacters (1).trimEnd();
    return text + dots;
}

void FlatItem::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto colour = (highlighted ? theme.text : theme.dimText).withMultipliedAlpha (isEnabled() ? 1.0f : 0.4f);
    const auto bounds = getLocalBounds().toFloat();
    const auto itemFont = font();

    if (caption.isEmpty())
    {
        g.setColour (colour);
        drawTracked (g, shownText (bounds.getWidth()), itemFont, juce::Justification::centred, bounds, theme.tracking);
        return;
    }

    const auto captionWidth = textWidth (caption);
    const auto text = shownText (bounds.getWidth() - (captionWidth + captionGap()));
    const auto width = textWidth (text);
    const auto startX = bounds.getCentreX() - (captionWidth + captionGap() + width) / 2.0f;
    const auto textX = startX + captionWidth + captionGap();

    g.setColour (colour.withMultipliedAlpha (0.5f));
    drawTracked (g, caption, itemFont, juce::Justification::centredLeft,
                 { startX, bounds.getY(), captionWidth + 1.0f, bounds.getHeight() }, theme.tracking);
    g.setColour (colour);
    drawTracked (g, text, itemFont, juce::Justification::centredLeft,
                 { textX, bounds.getY(), width + 1.0f, bounds.getHeight() }, theme.tracking);
}
}
