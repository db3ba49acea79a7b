#pragma once

#include "panel/UiGraphics.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vantor::ui
{
// A Graphics that writes an SVG document instead of pixels: each drawing operation
// appends one element to the body, gradients and clip rectangles go to the
// definitions, and `document` assembles the whole. Text and microphone icons are
// not written. Clips become groups that the matching restoreState, or else
// `document`, closes.
class SvgGraphics : public Graphics
{
public:
    SvgGraphics (float width, float height);

    void setColour (std::uint32_t argb) override;
    void setGradient (const Gradient& gradient) override;
    void fillRect (Rectangle<float> r) override;
    void fillRoundedRect (Rectangle<float> r, float corner) override;
    void drawRoundedRect (Rectangle<float> r, float corner, float thickness) override;
    void drawLine (float x1, float y1, float x2, float y2, float thickness) override;
    void fillEllipse (Rectangle<float> r) override;
    void drawEllipse (Rectangle<float> r, float thickness) override;
    void strokePath (const Path& path, const Stroke& stroke) override;
    void clip (Rectangle<int> r) override;
    bool clipIntersects (Rectangle<int> r) const override;
    void saveState() override;
    void restoreState() override;
    void drawText (const String& text, float size, int justification, Rectangle<float> area,
                   float tracking) override;
    void drawIcon (const String& name, std::uint32_t argb, Rectangle<float> area, float angle,
                   float pivotX, float pivotY) override;

    // The complete document, with every clip group still open closed.
    std::string document() const;

private:
    struct Saved
    {
        std::uint32_t colour;
        int gradient;
        int groups; // clip groups opened since this save
    };

    std::string fillAttributes() const;
    std::string strokeAttributes (float thickness) const;

    float width, height;
    std::string defs;
    std::string body;
    std::uint32_t colour = 0;
    int gradient = -1; // the current paint is `colour` while this is -1
    int gradientCount = 0;
    int clipCount = 0;
    int openGroups = 0;
    std::vector<Saved> saved;
};
}
