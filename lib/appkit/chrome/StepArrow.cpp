#include "appkit/chrome/StepArrow.h"

namespace quorvane::appkit::chrome
{
StepArrow::StepArrow (const ChromeTheme& t, bool forward)
    : juce::Button (forward ? "Next preset" : "Previous preset"), theme (t), next (forward)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (false);
}

void StepArrow::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto centre = getLocalBounds().toFloat().getCentre();
    const auto d = next ? 1.0f : -1.0f;

    juce::Path chevron;
    chevron.startNewSubPath (centre.x - 2.6f * d, centre.y - 4.5f);
    chevron.lineTo (centre.x + 2.6f * d, centre.y);
    chevron.lineTo (centre.x - 2.6f * d, centre.y + 4.5f);

    g.setColour (down ? theme.accent : highlighted ? theme.text : theme.dimText);
    g.strokePath (chevron, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
}
