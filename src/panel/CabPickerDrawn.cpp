#include "panel/CabPickerDrawing.h"

#include "panel/IconDrawing.h"
#include "panel/Look.h"
#include "panel/ShapeClip.h"

#include <cmath>

namespace vantor
{
namespace
{
static_assert (ui::justify::left == juce::Justification::left
               && ui::justify::right == juce::Justification::right
               && ui::justify::centredX == juce::Justification::horizontallyCentred
               && ui::justify::top == juce::Justification::top
               && ui::justify::bottom == juce::Justification::bottom
               && ui::justify::centredY == juce::Justification::verticallyCentred);

juce::Rectangle<float> toJuce (ui::Rectangle<float> r)
{
    return { r.x, r.y, r.w, r.h };
}

// The rectangle's area with its size made positive, as the toolkit's paths take it.
juce::Rectangle<float> spanOf (ui::Rectangle<float> r)
{
    return { juce::Point<float> (r.x, r.y), juce::Point<float> (r.x + r.w, r.y + r.h) };
}

juce::String toJuce (const ui::String& text)
{
    return juce::String::fromUTF8 (text.utf8.data(), (int) text.utf8.size());
}

// The toolkit walks an arc in small angle steps until it reaches the end angle, so an
// infinite angle would never finish: segments with a NaN or an infinity are left out.
juce::Path toJuce (const ui::Path& path)
{
    juce::Path p;
    for (const auto& s : path.segments)
    {
        if (! ui::isFinite (s))
            continue;
        if (s.kind == ui::PathSegment::move)
            p.startNewSubPath (s.x, s.y);
        else if (s.kind == ui::PathSegment::line)
            p.lineTo (s.x, s.y);
        else
            p.addCentredArc (s.x, s.y, s.rx, s.ry, s.rotation, s.from, s.to, s.newSubPath);
    }
    return p;
}

juce::PathStrokeType toJuce (const ui::Stroke& stroke)
{
    const auto joint = stroke.joint == ui::Stroke::curved    ? juce::PathStrokeType::curved
                       : stroke.joint == ui::Stroke::beveled ? juce::PathStrokeType::beveled
                                                             : juce::PathStrokeType::mitered;
    const auto cap = stroke.cap == ui::Stroke::square    ? juce::PathStrokeType::square
                     : stroke.cap == ui::Stroke::rounded ? juce::PathStrokeType::rounded
                                                         : juce::PathStrokeType::butt;
    return { stroke.thickness, joint, cap };
}
}

void CabPickerDrawing::Drawn::setColour (std::uint32_t argb)
{
    g.setColour (juce::Colour (argb));
}

void CabPickerDrawing::Drawn::setGradient (const ui::Gradient& gradient)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (gradient.colour1), gradient.x1, gradient.y1,
                                             juce::Colour (gradient.colour2), gradient.x2, gradient.y2,
                                             gradient.radial));
}

void CabPickerDrawing::Drawn::fillRect (ui::Rectangle<float> r)
{
    g.fillRect (toJuce (r));
}

// Every shape but a plain rectangle becomes an edge table: each is drawn within a clip
// that holds just its ink (ShapeClip.h), by the toolkit's own calls.
void CabPickerDrawing::Drawn::fillRoundedRect (ui::Rectangle<float> r, float corner)
{
    juce::Path p;
    p.addRoundedRectangle (toJuce (r), corner);
    const ShapeClip within (g, p.getBounds());
    g.fillPath (p);
}

void CabPickerDrawing::Drawn::drawRoundedRect (ui::Rectangle<float> r, float corner, float thickness)
{
    juce::Path p;
    p.addRoundedRectangle (toJuce (r), corner);
    const ShapeClip within (g, p.getBounds().expanded (strokeReach (thickness)));
    g.strokePath (p, juce::PathStrokeType (thickness));
}

void CabPickerDrawing::Drawn::drawLine (float x1, float y1, float x2, float y2, float thickness)
{
    const ShapeClip within (g, spanOf ({ x1, y1, x2 - x1, y2 - y1 }).expanded (strokeReach (thickness)));
    g.drawLine (x1, y1, x2, y2, thickness);
}

void CabPickerDrawing::Drawn::fillEllipse (ui::Rectangle<float> r)
{
    const ShapeClip within (g, spanOf (r));
    g.fillEllipse (toJuce (r));
}

void CabPickerDrawing::Drawn::drawEllipse (ui::Rectangle<float> r, float thickness)
{
    const ShapeClip within (g, spanOf (r).expanded (strokeReach (thickness)));
    g.drawEllipse (toJuce (r), thickness);
}

void CabPickerDrawing::Drawn::strokePath (const ui::Path& path, const ui::Stroke& stroke)
{
    const auto p = toJuce (path);
    const ShapeClip within (g, p.getBounds().expanded (strokeReach (stroke.thickness)));
    g.strokePath (p, toJuce (stroke), juce::AffineTransform());
}

void CabPickerDrawing::Drawn::clip (ui::Rectangle<int> r)
{
    g.reduceClipRegion (r.x, r.y, r.w, r.h);
}

bool CabPickerDrawing::Drawn::clipIntersects (ui::Rectangle<int> r) const
{
    return g.clipRegionIntersects ({ r.x, r.y, r.w, r.h });
}

void CabPickerDrawing::Drawn::saveState()
{
    g.saveState();
}

void CabPickerDrawing::Drawn::restoreState()
{
    g.restoreState();
}

void CabPickerDrawing::Drawn::drawText (const ui::String& text, float size, int justification,
                                        ui::Rectangle<float> area, float tracking)
{
    const auto& app = look();
    app.drawText (g, toJuce (text), toJuce (area), app.font (size), tracking, juce::Justification (justification));
}

void CabPickerDrawing::Drawn::drawIcon (const ui::String& name, std::uint32_t argb, ui::Rectangle<float> area,
                                        float angle, float pivotX, float pivotY)
{
    drawMicIcon (g, toJuce (name), juce::Colour (argb), toJuce (area), angle, { pivotX, pivotY });
}
}
