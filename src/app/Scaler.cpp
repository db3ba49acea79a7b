#include "app/Scaler.h"

#include "panel/Palette.h"

#include <cmath>

namespace vantor::app
{
std::optional<ScaledLayout> scaledLayout (int width, int height)
{
    if (width <= 0 || height <= 0)
        return std::nullopt;
    const float w = float (width), h = float (height);
    ScaledLayout layout;
    layout.scale = std::min (w / 960.0f, h / 530.0f);
    const float logical = std::floor (h / layout.scale + 0.001f);
    layout.logicalHeight = logical < 531.0f ? 530 : int (logical);
    layout.offsetX = (w - 960.0f * layout.scale) / 2.0f;
    layout.offsetY = (h - float (layout.logicalHeight) * layout.scale) / 2.0f;
    return layout;
}

Scaler::Scaler()
{
    addAndMakeVisible (main);
    setSize (main.getWidth(), main.getHeight());
}

Scaler::~Scaler() = default;

void Scaler::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (palette::nearBlack));
}

void Scaler::resized()
{
    const auto layout = scaledLayout (getWidth(), getHeight());
    if (! layout)
        return;
    main.setSize (960, layout->logicalHeight);
    main.setTransform (juce::AffineTransform::scale (layout->scale).translated (layout->offsetX, layout->offsetY));
}
}
