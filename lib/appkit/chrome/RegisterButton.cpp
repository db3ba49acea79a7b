#include "appkit/chrome/RegisterButton.h"

#include "appkit/EmbeddedTypeface.h"
#include "appkit/PopupPress.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace quorvane::appkit::chrome
{
namespace
{
constexpr const char* dragPrefix = "quorvane.appkit.chrome/register:";
}

RegisterButton::RegisterButton (int index, const ChromeTheme& t) : theme (t), position (index)
{
    setWantsKeyboardFocus (false);
}

juce::var RegisterButton::dragDescription (int sourceIndex)
{
    return juce::String (dragPrefix) + juce::String (sourceIndex);
}

std::optional<int> RegisterButton::sourceOf (const juce::var& description)
{
    if (! description.isString())
        return {};
    const auto text = description.toString();
    if (! text.startsWith (dragPrefix))
        return {};
    const auto digits = text.substring ((int) std::strlen (dragPrefix));
    if (digits.isEmpty() || digits.length() > 9 || ! digits.containsOnly ("0123456789"))
        return {};
    return digits.getIntValue();
}

void RegisterButton::setFilled (bool shouldShowDot)
{
    if (filled == shouldShowDot)
        return;
    filled = shouldShowDot;
    repaint();
}

void RegisterButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto x = bounds.getX();
    const auto y = bounds.getY();
    const auto w = bounds.getWidth();
    const auto h = bounds.getHeight();
    const auto playing = getToggleState();

    if (playing)
    {
        g.setColour (theme.accent.withAlpha (down ? 0.7f : 1.0f));
        g.drawRoundedRectangle (x + 1.5f, y + 1.5f, std::max (0.0f, w - 3.0f), std::max (0.0f, h - 3.0f), 4.0f, 1.5f);
    }
    else if (highlighted || down)
    {
        g.setColour (theme.text.withAlpha (down ? 0.16f : 0.08f));
        g.fillRoundedRectangle (x + 1.0f, y + 1.0f, std::max (0.0f, w - 2.0f), std::max (0.0f, h - 2.0f), 4.0f);
    }

    if (playing)
        g.setColour (playingLetterColour.value_or (theme.bright));
    else if (highlighted)
        g.setColour (hoverLetterColour.value_or (theme.text));
    else
        g.setColour (restingLetterColour.value_or (theme.dimText));
    g.setFont (fontOf (theme.typeface, fontHeight));
    g.drawText (getButtonText(), bounds, juce::Justification::centred, true);

    if (filled)
    {
        g.setColour (theme.highlight.withAlpha (isEnabled() ? 0.95f : 0.4f));
        g.fillEllipse (x + w - 7.0f, y + 3.0f, 4.0f, 4.0f);
    }
    if (dropHover)
    {
        g.setColour (theme.highlight.withAlpha (0.9f));
        g.drawRoundedRectangle (x + 1.0f, y + 1.0f, std::max (0.0f, w - 2.0f), std::max (0.0f, h - 2.0f), 4.0f, 2.0f);
    }
}

void RegisterButton::mouseDown (const juce::MouseEvent& e)
{
    popupPress = isPopupPress (e.mods);
    if (popupPress)
    {
        if (onMenu)
            onMenu();
        return;
    }
    juce::Button::mouseDown (e);
}

void RegisterButton::mouseDrag (const juce::MouseEvent& e)
{
    if (popupPress || dragging)
        return;

    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);
    if (e.getDistanceFromDragStart() > dragThreshold && container != nullptr)
    {
        dragging = true;
        setState (buttonNormal);
        container->startDragging (dragDescription (position), this);
        return;
    }
    juce::Button::mouseDrag (e);
}

void RegisterButton::mouseUp (const juce::MouseEvent& e)
{
    // The press that started a drag, or asked for the menu, ends here without a click,
    // wherever the drag went and whether or not it was cancelled.
    const auto endsDrag = std::exchange (dragging, false);
    const auto endsPopupPress = std::exchange (popupPress, false);
    if (endsDrag || endsPopupPress)
        return;
    juce::Button::mouseUp (e);
}

bool RegisterButton::isInterestedInDragSource (const SourceDetails& details)
{
    const auto source = sourceOf (details.description);
    return source.has_value() && *source != position;
}

void RegisterButton::setDropHover (bool hovering)
{
    if (dropHover == hovering)
        return;
    dropHover = hovering;
    repaint();
}

void RegisterButton::itemDragEnter (const SourceDetails&)
{
    setDropHover (true);
}

void RegisterButton::itemDragExit (const SourceDetails&)
{
    setDropHover (false);
}

void RegisterButton::itemDropped (const SourceDetails& details)
{
    setDropHover (false);
    const auto source = sourceOf (details.description);
    if (onDrop && source)
        onDrop (*source, position);
}
}
