#include "app/ZoomRules.h"

#include <algorithm>
#include <cmath>

namespace vantor::app
{
std::optional<double> zoomFactorFor (int id)
{
    for (const auto& level : zoomLevels)
        if (level.id == id)
            return level.factor;
    return std::nullopt;
}

int zoomHeight (double factor)
{
    return int (std::round (530.0 * factor));
}

int widthForHeight (int height)
{
    return (height * 960 + 529) / 530;
}

juce::String zoomLabel (double factor)
{
    return juce::String (std::lround (factor * 100.0)) + " %";
}

ZoomItemState zoomItemState (int height, ContentArea available, int currentHeight, bool fullScreen)
{
    ZoomItemState item;
    item.ticked = ! fullScreen && std::abs (height - currentHeight) < 3;
    if (available.known())
    {
        const int kept = std::clamp (height, minZoomHeight, maxZoomHeight);
        item.enabled = kept <= available.height && widthForHeight (kept) <= available.width;
    }
    return item;
}

juce::PopupMenu zoomMenu (ContentArea available, int currentHeight, bool fullScreen)
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("Zoom");
    for (const auto& level : zoomLevels)
    {
        const auto item = zoomItemState (zoomHeight (level.factor), available, currentHeight, fullScreen);
        menu.addItem (level.id, zoomLabel (level.factor), item.enabled, item.ticked);
    }
    return menu;
}

ContentArea zoomedContent (double factor, ContentArea available)
{
    int h = std::clamp (zoomHeight (std::clamp (factor, 0.6, 3.0)), minZoomHeight, maxZoomHeight);
    if (available.known() && (widthForHeight (h) > available.width || h > available.height))
    {
        h = std::min (h, available.height);
        if (widthForHeight (std::clamp (h, minZoomHeight, maxZoomHeight)) > available.width)
            h = available.width * 530 / 960;
        h = std::min (std::max (h, minZoomHeight), maxZoomHeight);
        while (widthForHeight (h) > available.width && h > minZoomHeight)
            --h;
    }
    return { widthForHeight (h), h };
}

juce::Point<int> keptOnDisplay (juce::Rectangle<int> window, juce::BorderSize<int> frame, juce::Rectangle<int> area)
{
    const int outerWidth = frame.getLeft() + window.getWidth() + frame.getRight();
    const int outerHeight = frame.getTop() + window.getHeight() + frame.getBottom();
    const int slackX = std::max (0, area.getWidth() - outerWidth);
    const int slackY = std::max (0, area.getHeight() - outerHeight);
    const int x = std::clamp (window.getX() - frame.getLeft(), area.getX(), area.getX() + slackX);
    const int y = std::clamp (window.getY() - frame.getTop(), area.getY(), area.getY() + slackY);
    return { x + frame.getLeft(), y + frame.getTop() };
}
}
