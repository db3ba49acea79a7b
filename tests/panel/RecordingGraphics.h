#pragma once

// A ui::Graphics that records what the painting asks for instead of drawing it, so a
// test can ask which colour a shape was drawn in, where a text went, or whether any
// number handed over was not finite.
#include "panel/UiGraphics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testing_support
{
namespace ui = vantor::ui;

struct Recorded
{
    enum Kind
    {
        fillRect,
        fillRoundedRect,
        drawRoundedRect,
        drawLine,
        fillEllipse,
        drawEllipse,
        strokePath,
        label, // drawText
        icon
    };

    Kind kind;
    std::uint32_t colour = 0; // the solid colour in force (for an icon: its colour)
    bool gradient = false;    // a gradient was in force instead
    ui::Rectangle<float> area; // the rectangle, the ellipse's box, the line's or path's bounds, the text's area
    float thickness = 0.0f;
    float corner = 0.0f;
    std::string text; // the text, or the icon's name
    int justification = 0;
    float angle = 0.0f; // an icon's rotation
    ui::Path path;

    ui::Point<float> centre() const { return { area.x + area.w / 2.0f, area.y + area.h / 2.0f }; }
};

class RecordingGraphics : public ui::Graphics
{
public:
    std::vector<Recorded> ops;
    std::vector<double> numbers;            // every number handed over, in order
    std::vector<ui::Rectangle<int>> clips;  // every clip asked for
    std::function<bool (ui::Rectangle<int>)> visible = [] (ui::Rectangle<int>) { return true; };
    int depth = 0; // saved states not yet restored

    void setColour (std::uint32_t argb) override
    {
        colour = argb;
        gradient = false;
    }
    void setGradient (const ui::Gradient& g) override
    {
        note ({ g.x1, g.y1, g.x2, g.y2 });
        gradient = true;
    }
    void fillRect (ui::Rectangle<float> r) override { add (Recorded::fillRect, r); }
    void fillRoundedRect (ui::Rectangle<float> r, float corner) override
    {
        add (Recorded::fillRoundedRect, r);
        ops.back().corner = corner;
        note ({ corner });
    }
    void drawRoundedRect (ui::Rectangle<float> r, float corner, float thickness) override
    {
        add (Recorded::drawRoundedRect, r, thickness);
        ops.back().corner = corner;
        note ({ corner });
    }
    void drawLine (float x1, float y1, float x2, float y2, float thickness) override
    {
        add (Recorded::drawLine, { std::min (x1, x2), std::min (y1, y2), std::abs (x2 - x1), std::abs (y2 - y1) }, thickness);
        note ({ x1, y1, x2, y2 });
    }
    void fillEllipse (ui::Rectangle<float> r) override { add (Recorded::fillEllipse, r); }
    void drawEllipse (ui::Rectangle<float> r, float thickness) override { add (Recorded::drawEllipse, r, thickness); }
    void strokePath (const ui::Path& path, const ui::Stroke& stroke) override
    {
        float left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
        for (const auto& s : path.segments)
        {
            note ({ s.x, s.y, s.rx, s.ry, s.rotation, s.from, s.to });
            left = std::min (left, s.x - s.rx);
            right = std::max (right, s.x + s.rx);
            top = std::min (top, s.y - s.ry);
            bottom = std::max (bottom, s.y + s.ry);
        }
        add (Recorded::strokePath, path.segments.empty() ? ui::Rectangle<float>() : ui::Rectangle<float> { left, top, right - left, bottom - top },
             stroke.thickness);
        ops.back().path = path;
    }
    void clip (ui::Rectangle<int> r) override { clips.push_back (r); }
    bool clipIntersects (ui::Rectangle<int> r) const override { return visible (r); }
    void saveState() override { ++depth; }
    void restoreState() override { --depth; }
    void drawText (const ui::String& text, float size, int justification, ui::Rectangle<float> area, float tracking) override
    {
        note ({ size, tracking });
        add (Recorded::label, area);
        ops.back().text = text.utf8;
        ops.back().justification = justification;
    }
    void drawIcon (const ui::String& name, std::uint32_t argb, ui::Rectangle<float> area, float angle, float pivotX,
                   float pivotY) override
    {
        note ({ angle, pivotX, pivotY });
        add (Recorded::icon, area);
        ops.back().text = name.utf8;
        ops.back().colour = argb;
        ops.back().angle = angle;
    }

    // ---- Queries ----

    std::vector<Recorded> all (Recorded::Kind kind) const
    {
        std::vector<Recorded> found;
        std::copy_if (ops.begin(), ops.end(), std::back_inserter (found), [kind] (const Recorded& r) { return r.kind == kind; });
        return found;
    }

    // The first text or icon with exactly this text or name; null when there is none.
    const Recorded* findText (const std::string& text) const
    {
        const auto it = std::find_if (ops.begin(), ops.end(), [&text] (const Recorded& r)
                                      { return (r.kind == Recorded::label || r.kind == Recorded::icon) && r.text == text; });
        return it == ops.end() ? nullptr : &*it;
    }

    // Ops whose centre lies inside the rectangle.
    std::vector<Recorded> inside (ui::Rectangle<float> r) const
    {
        std::vector<Recorded> found;
        for (const auto& op : ops)
        {
            const auto c = op.centre();
            if (c.x >= r.x && c.x <= r.x + r.w && c.y >= r.y && c.y <= r.y + r.h)
                found.push_back (op);
        }
        return found;
    }

    bool everyNumberFinite() const
    {
        return std::all_of (numbers.begin(), numbers.end(), [] (double v) { return std::isfinite (v); });
    }

private:
    void note (std::initializer_list<float> values)
    {
        for (const float v : values)
            numbers.push_back (v);
    }

    void add (Recorded::Kind kind, ui::Rectangle<float> area, float thickness = 0.0f)
    {
        note ({ area.x, area.y, area.w, area.h, thickness });
        Recorded r { kind };
        r.colour = colour;
        r.gradient = gradient;
        r.area = area;
        r.thickness = thickness;
        ops.push_back (r);
    }

    std::uint32_t colour = 0;
    bool gradient = false;
};
}
