#include "appkit/chrome/ChromeUnderline.h"

#include <algorithm>

namespace quorvane::appkit::chrome
{
ChromeUnderline::ChromeUnderline (const ChromeTheme& t, HeaderMetrics m, BrandBlister* blister)
    : theme (t), metrics (m), target (blister)
{
    setInterceptsMouseClicks (false, false);
    if (target != nullptr)
        target->addComponentListener (this);
}

ChromeUnderline::~ChromeUnderline()
{
    if (target != nullptr)
        target->removeComponentListener (this);
}

void ChromeUnderline::paint (juce::Graphics& g)
{
    if (target == nullptr)
        return;

    const auto r = getLocalArea (target, target->getLocalBounds()).toFloat();
    const auto yLine = metrics.barHeight;
    const auto shoulder = target->hasLeftShoulder();

    juce::Path line;
    if (shoulder || r.getX() > 0.0f)
    {
        line.startNewSubPath (std::min (r.getX(), 0.0f), yLine);
        if (r.getX() > 0.0f)
            line.lineTo (r.getX(), yLine);
    }
    else
    {
        line.startNewSubPath (r.getX(), r.getBottom() - 1.0f);
    }
    addBumpOutline (line, shoulder, r.getX(), r.getWidth(), yLine, r.getBottom() - 1.0f);
    line.lineTo ((float) getWidth(), yLine);

    g.setColour (theme.line);
    g.strokePath (line, juce::PathStrokeType (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
}

void ChromeUnderline::componentMovedOrResized (juce::Component&, bool, bool)
{
    repaint();
}

void ChromeUnderline::componentBeingDeleted (juce::Component& component)
{
    if (&component == target)
    {
        target = nullptr;
        repaint();
    }
}
}
