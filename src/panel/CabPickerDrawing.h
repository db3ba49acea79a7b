#pragma once

#include "panel/UiGraphics.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vantor
{
// The screen side of the drawing layer, under the names the cabinet picker gives it:
// the picker component derives publicly from this struct, so `CabPicker::Drawn` and
// `CabPicker::useHostLook` are these very members, and code that paints without a
// picker (the screenshot mode, tests) can name them here.
struct CabPickerDrawing
{
    // A ui::Graphics that forwards every operation to a juce::Graphics (owned by the
    // caller, alive for one paint). Text goes through the application look's hooks;
    // icons are the built-in microphone pictures, recoloured.
    class Drawn : public ui::Graphics
    {
    public:
        explicit Drawn (juce::Graphics& target) : g (target) {}

        void setColour (std::uint32_t argb) override;
        void setGradient (const ui::Gradient& gradient) override;
        void fillRect (ui::Rectangle<float> r) override;
        void fillRoundedRect (ui::Rectangle<float> r, float corner) override;
        void drawRoundedRect (ui::Rectangle<float> r, float corner, float thickness) override;
        void drawLine (float x1, float y1, float x2, float y2, float thickness) override;
        void fillEllipse (ui::Rectangle<float> r) override;
        void drawEllipse (ui::Rectangle<float> r, float thickness) override;
        void strokePath (const ui::Path& path, const ui::Stroke& stroke) override;
        void clip (ui::Rectangle<int> r) override;
        bool clipIntersects (ui::Rectangle<int> r) const override;
        void saveState() override;
        void restoreState() override;
        void drawText (const ui::String& text, float size, int justification,
                       ui::Rectangle<float> area, float tracking) override;
        void drawIcon (const ui::String& name, std::uint32_t argb, ui::Rectangle<float> area,
                       float angle, float pivotX, float pivotY) override;

    private:
        juce::Graphics& g;
    };

    // Copies the application look's colours into the drawing look and points its
    // measure and ascent hooks at the application's font. Called before every
    // screen paint, and before the screenshot mode draws.
    static void useHostLook();
};
}
