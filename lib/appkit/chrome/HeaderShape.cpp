#include "appkit/chrome/HeaderShape.h"

#include <algorithm>

namespace quorvane::appkit::chrome
{
namespace
{
constexpr int rampSegments = 30;
constexpr float rampWidth = 30.0f;
constexpr float flatEnd = 12.0f;

float smoothstep (float s)
{
    return (3.0f - 2.0f * s) * s * s;
}
}

void addBumpOutline (juce::Path& path, bool shoulder, float x, float width, float yLine, float yBump)
{
    const auto depth = yBump - yLine;
    if (shoulder)
    {
        path.lineTo (x + flatEnd, yLine);
        for (int i = 1; i <= rampSegments; ++i)
        {
            const auto t = (float) i / (float) rampSegments;
            path.lineTo (x + flatEnd + rampWidth * t, yLine + smoothstep (std::min (t, 1.0f)) * depth);
        }
    }
    else
    {
        path.lineTo (x, yBump);
    }

    const auto rampStart = x + width - flatEnd - rampWidth;
    path.lineTo (rampStart, yBump);
    for (int i = 1; i <= rampSegments; ++i)
    {
        const auto t = (float) i / (float) rampSegments;
        path.lineTo (rampStart + rampWidth * t, yLine + smoothstep (std::clamp (1.0f - t, 0.0f, 1.0f)) * depth);
    }
    path.lineTo (x + width, yLine);
}
}
