#pragma once

#include "app/MainComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace vantor::app
{
// How the main component sits in a window content of w x h pixels: scaled uniformly
// by `scale` to the largest size that fits, 960 logical pixels wide and at least 530
// high, centred. Content relatively wider than 960:530 shows background bars left and
// right; relatively taller content gives the main component more logical height.
struct ScaledLayout
{
    float scale = 1.0f;
    int logicalHeight = 530;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
};

// Nothing for a content without area (either side 0 or less): there is no scale to
// draw at, and the previous layout stays.
std::optional<ScaledLayout> scaledLayout (int width, int height);

// The main window's content: the standalone main component at a logical width of 960,
// scaled to whatever size the window has.
class Scaler : public juce::Component
{
public:
    Scaler();
    ~Scaler() override;

    MainComponent& mainComponent() { return main; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    MainComponent main { true };
};
}
