#include "appkit/chrome/BrandBlister.h"

namespace quorvane::appkit::chrome
{
BrandBlister::BrandBlister (const ChromeTheme& t, HeaderMetrics m) : theme (t), metrics (m)
{
    setInterceptsMouseClicks (false, true);
}

BrandBlister::~BrandBlister()
{
    if (mark != nullptr)
        mark->removeComponentListener (this);
}

void BrandBlister::setContent (BlisterMark* newContent)
{
    if (newContent == mark)
        return;

    if (mark != nullptr)
    {
        mark->removeComponentListener (this);
        removeChildComponent (mark);
        mark->inset.reset();
    }
    mark = newContent;
    if (mark == nullptr)
        return;

    mark->inset = metrics.leftShoulder ? shoulderInset : plainInset;
    addAndMakeVisible (mark);
    mark->addComponentListener (this);
    mark->setBounds (getLocalBounds());
}

void BrandBlister::paint (juce::Graphics& g)
{
    juce::Path outline;
    outline.startNewSubPath (0.0f, metrics.barHeight);
    addBumpOutline (outline, metrics.leftShoulder, 0.0f, (float) getWidth(), metrics.barHeight,
                    (float) getHeight() - 1.0f);
    outline.lineTo ((float) getWidth(), 0.0f);
    outline.lineTo (0.0f, 0.0f);
    outline.closeSubPath();
    g.setColour (theme.background);
    g.fillPath (outline);
}

void BrandBlister::resized()
{
    if (mark != nullptr)
        mark->setBounds (getLocalBounds());
}

void BrandBlister::componentBeingDeleted (juce::Component& component)
{
    if (&component == mark)
        mark = nullptr;
}
}
