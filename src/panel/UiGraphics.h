#pragma once

#include "panel/UiRecords.h"

#include <cstdint>

namespace vantor::ui
{
// The 2-D surface all panel drawing is written against: one back end draws on the
// screen, another writes SVG. A Graphics keeps a current paint (a solid colour or a
// gradient), a clip region and a stack of saved states.
class Graphics
{
public:
    virtual ~Graphics() = default;

    virtual void setColour (std::uint32_t argb) = 0;
    virtual void setGradient (const Gradient& gradient) = 0;

    virtual void fillRect (Rectangle<float> r) = 0;
    virtual void fillRoundedRect (Rectangle<float> r, float corner) = 0;
    virtual void drawRoundedRect (Rectangle<float> r, float corner, float thickness) = 0;
    virtual void drawLine (float x1, float y1, float x2, float y2, float thickness) = 0;
    virtual void fillEllipse (Rectangle<float> r) = 0;
    virtual void drawEllipse (Rectangle<float> r, float thickness) = 0;
    virtual void strokePath (const Path& path, const Stroke& stroke) = 0;

    // Intersects the clip region with the rectangle.
    virtual void clip (Rectangle<int> r) = 0;
    // Whether any part of the rectangle is inside the clip region; callers skip
    // drawing when it is not.
    virtual bool clipIntersects (Rectangle<int> r) const = 0;
    virtual void saveState() = 0;
    virtual void restoreState() = 0;

    // One line of text in the current colour at the given font height, placed in the
    // area by the `justify` flags, with tracking x size of extra space between glyphs.
    virtual void drawText (const String& text, float size, int justification,
                           Rectangle<float> area, float tracking) = 0;

    // A microphone picture by name, recoloured, fitted into the area and rotated by
    // `angle` radians (clockwise) about the pivot.
    virtual void drawIcon (const String& name, std::uint32_t argb, Rectangle<float> area,
                           float angle, float pivotX, float pivotY) = 0;
};
}
