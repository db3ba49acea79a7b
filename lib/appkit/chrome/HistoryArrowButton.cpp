#include "appkit/chrome/HistoryArrowButton.h"

#include <algorithm>
#include <cmath>

namespace quorvane::appkit::chrome::detail
{
HistoryArrowButton::HistoryArrowButton (const ChromeTheme& t, bool isForward) : theme (t), forward (isForward)
{
    setWantsKeyboardFocus (false);
}

void HistoryArrowButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto bounds = getLocalBounds().toFloat();
    if ((highlighted || down) && isEnabled())
    {
        g.setColour (theme.text.withAlpha (down ? 0.16f : 0.08f));
        g.fillRoundedRectangle (bounds.getX() + 1.0f, bounds.getY() + 1.0f, std::max (0.0f, bounds.getWidth() - 2.0f),
                                std::max (0.0f, bounds.getHeight() - 2.0f), 4.0f);
    }

    // Angles run clockwise from 12 o'clock; the arc ends at 1 rad, where the head points on.
    const auto centre = bounds.getCentre();
    const auto r = 0.26f * std::min (bounds.getWidth(), bounds.getHeight());
    const auto end = 1.0f;

    juce::Path arc;
    arc.addCentredArc (centre.x, centre.y, r, r, 0.0f, -2.4f, end, true);

    const juce::Point<float> arcEnd { centre.x + r * std::sin (end), centre.y - r * std::cos (end) };
    const juce::Point<float> along { std::cos (end), std::sin (end) };
    const juce::Point<float> across { -std::sin (end), std::cos (end) };
    juce::Path head;
    head.addTriangle (arcEnd + along * (0.85f * r), arcEnd + across * (0.55f * r), arcEnd - across * (0.55f * r));

    if (! forward)
    {
        const auto mirror = juce::AffineTransform::scale (-1.0f, 1.0f, centre.x, centre.y);
        arc.applyTransform (mirror);
        head.applyTransform (mirror);
    }

    g.setColour ((highlighted ? theme.text : theme.dimText).withMultipliedAlpha (isEnabled() ? 1.0f : 0.35f));
    g.strokePath (arc, juce::PathStrokeType (1.7f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.fillPath (head);
}
}
