#pragma once

// Painting chrome widgets into images in tests and reading the result, and the
// product that the headers and strips under test show.
#include "appkit/ProductIdentity.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace chrome_testing
{
inline constexpr quorvane::appkit::ProductIdentity headerIdentity {
    .maker = "Tallowmere", .product = "Loftwright", .page = "https://maker.example/quorvane/bass-loftwright"
};

inline juce::Image snapshot (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

inline juce::Image paintedAs (juce::Button& button, juce::Button::ButtonState state)
{
    button.setState (state);
    auto image = snapshot (button);
    button.setState (juce::Button::buttonNormal);
    return image;
}

// Every channel within the tolerance (in 0..255 steps).
inline bool near (juce::Colour a, juce::Colour b, int tolerance = 3)
{
    return std::abs (a.getAlpha() - b.getAlpha()) <= tolerance && std::abs (a.getRed() - b.getRed()) <= tolerance
        && std::abs (a.getGreen() - b.getGreen()) <= tolerance && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

inline bool sameImage (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}
}
