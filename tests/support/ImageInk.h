#pragma once

// Reading painted images in tests: where the ink is, which colours appear, and writing
// a PNG into the build folder for a person to look at.
#include "support/ProjectPaths.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <optional>

namespace testing_support
{
inline juce::Image clearImage (int width, int height)
{
    return juce::Image (juce::Image::ARGB, width, height, true);
}

// The smallest rectangle holding every pixel that passes the test; none when no pixel does.
inline std::optional<juce::Rectangle<int>> boundsWhere (const juce::Image& image,
                                                        const std::function<bool (juce::Colour)>& test)
{
    std::optional<juce::Rectangle<int>> bounds;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (test (pixels.getPixelColour (x, y)))
                bounds = bounds ? bounds->getUnion ({ x, y, 1, 1 }) : juce::Rectangle<int> (x, y, 1, 1);
    return bounds;
}

// Where anything at least half opaque was painted.
inline std::optional<juce::Rectangle<int>> inkBounds (const juce::Image& image)
{
    return boundsWhere (image, [] (juce::Colour c) { return c.getAlpha() >= 128; });
}

inline bool hasColour (const juce::Image& image, juce::Colour colour)
{
    return boundsWhere (image, [colour] (juce::Colour c) { return c == colour; }).has_value();
}

inline bool writeScreenshot (const juce::Image& image, const char* name)
{
    const auto file = juce::File (testing_support::buildPath ("screenshots")).getChildFile (name);
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}
}
