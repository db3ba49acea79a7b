#pragma once

// Reading painted images in tests: where the ink is, how two paintings differ, and a
// PNG in the build folder for a person to look at.
#include "support/ProjectPaths.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace testing_support
{
inline juce::Image clearImage (int width, int height)
{
    return juce::Image (juce::Image::ARGB, width, height, true);
}

// Paints into a fresh transparent image.
inline juce::Image painted (int width, int height, const std::function<void (juce::Graphics&)>& paint)
{
    auto image = clearImage (width, height);
    juce::Graphics g (image);
    paint (g);
    return image;
}

// The smallest rectangle holding every pixel whose alpha exceeds the threshold;
// empty when there is none.
inline juce::Rectangle<int> inkBounds (const juce::Image& image, int alphaAbove = 0)
{
    int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (data.getPixelColour (x, y).getAlpha() > alphaAbove)
            {
                left = std::min (left, x);
                right = std::max (right, x);
                top = std::min (top, y);
                bottom = std::max (bottom, y);
            }
    return right < 0 ? juce::Rectangle<int>() : juce::Rectangle<int> (left, top, right - left + 1, bottom - top + 1);
}

// The alpha-weighted centre of the ink.
inline juce::Point<double> inkCentroid (const juce::Image& image)
{
    double sum = 0, sx = 0, sy = 0;
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const double a = data.getPixelColour (x, y).getAlpha();
            sum += a;
            sx += a * (x + 0.5);
            sy += a * (y + 0.5);
        }
    return sum > 0 ? juce::Point<double> (sx / sum, sy / sum) : juce::Point<double>();
}

// The largest difference of any channel of any pixel (images of the same size).
inline int maxDifference (const juce::Image& a, const juce::Image& b)
{
    int worst = 0;
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = da.getPixelColour (x, y).getPixelARGB();
            const auto q = db.getPixelColour (x, y).getPixelARGB();
            worst = std::max ({ worst, std::abs (p.getAlpha() - q.getAlpha()), std::abs (p.getRed() - q.getRed()),
                                std::abs (p.getGreen() - q.getGreen()), std::abs (p.getBlue() - q.getBlue()) });
        }
    return worst;
}

inline juce::File screenshotFile (const char* name)
{
    return juce::File (testing_support::buildPath ("screenshots")).getChildFile (name);
}

inline bool writePng (const juce::Image& image, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}
}
