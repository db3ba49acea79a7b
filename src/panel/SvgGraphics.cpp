#include "panel/SvgGraphics.h"

#include "panel/SvgNumber.h"
#include "panel/SvgPathData.h"

#include <cmath>

namespace vantor::ui
{
namespace
{
std::string attribute (const char* name, const std::string& value)
{
    return std::string (" ") + name + "=\"" + value + "\"";
}

std::string number (const char* name, double value)
{
    return attribute (name, formatNumber (value));
}

std::string hexColour (std::uint32_t argb)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text = "#";
    for (int shift = 20; shift >= 0; shift -= 4)
        text += digits[(argb >> shift) & 0xf];
    return text;
}

// Nothing for an opaque colour.
std::string opacity (const char* name, std::uint32_t argb)
{
    const auto alpha = argb >> 24;
    return alpha == 255 ? std::string() : number (name, alpha / 255.0);
}

std::string gradientUrl (int n)
{
    return "url(#g" + std::to_string (n) + ")";
}

std::string box (Rectangle<float> r)
{
    return number ("x", r.x) + number ("y", r.y) + number ("width", r.w) + number ("height", r.h);
}

std::string ellipse (Rectangle<float> r)
{
    return number ("cx", r.x + r.w / 2.0) + number ("cy", r.y + r.h / 2.0)
           + number ("rx", r.w / 2.0) + number ("ry", r.h / 2.0);
}

std::string stop (const char* offset, std::uint32_t argb)
{
    return "<stop" + attribute ("offset", offset) + attribute ("stop-color", hexColour (argb))
           + opacity ("stop-opacity", argb) + "/>";
}

const char* lineCap (int cap)
{
    return cap == Stroke::square ? "square" : cap == Stroke::rounded ? "round" : "butt";
}

const char* lineJoin (int joint)
{
    return joint == Stroke::curved ? "round" : joint == Stroke::beveled ? "bevel" : "miter";
}
}

SvgGraphics::SvgGraphics (float w, float h) : width (w), height (h) {}

std::string SvgGraphics::fillAttributes() const
{
    if (gradient >= 0)
        return attribute ("fill", gradientUrl (gradient));
    return attribute ("fill", hexColour (colour)) + opacity ("fill-opacity", colour);
}

std::string SvgGraphics::strokeAttributes (float thickness) const
{
    const auto paint = gradient >= 0 ? attribute ("stroke", gradientUrl (gradient))
                                     : attribute ("stroke", hexColour (colour)) + opacity ("stroke-opacity", colour);
    return attribute ("fill", "none") + paint + number ("stroke-width", thickness);
}

void SvgGraphics::setColour (std::uint32_t argb)
{
    colour = argb;
    gradient = -1;
}

void SvgGraphics::setGradient (const Gradient& g)
{
    gradient = gradientCount++;
    const auto id = attribute ("id", "g" + std::to_string (gradient))
                    + attribute ("gradientUnits", "userSpaceOnUse");
    const char* tag = g.radial ? "radialGradient" : "linearGradient";
    defs += std::string ("<") + tag + id;
    if (g.radial)
        defs += number ("cx", g.x1) + number ("cy", g.y1)
                + number ("r", std::hypot ((double) g.x2 - g.x1, (double) g.y2 - g.y1));
    else
        defs += number ("x1", g.x1) + number ("y1", g.y1) + number ("x2", g.x2) + number ("y2", g.y2);
    defs += ">" + stop ("0", g.colour1) + stop ("1", g.colour2) + "</" + tag + ">\n";
}

void SvgGraphics::fillRect (Rectangle<float> r)
{
    body += "<rect" + box (r) + fillAttributes() + "/>\n";
}

void SvgGraphics::fillRoundedRect (Rectangle<float> r, float corner)
{
    body += "<rect" + box (r) + number ("rx", corner) + fillAttributes() + "/>\n";
}

void SvgGraphics::drawRoundedRect (Rectangle<float> r, float corner, float thickness)
{
    body += "<rect" + box (r) + number ("rx", corner) + strokeAttributes (thickness) + "/>\n";
}

void SvgGraphics::drawLine (float x1, float y1, float x2, float y2, float thickness)
{
    body += "<line" + number ("x1", x1) + number ("y1", y1) + number ("x2", x2) + number ("y2", y2)
            + strokeAttributes (thickness) + "/>\n";
}

void SvgGraphics::fillEllipse (Rectangle<float> r)
{
    body += "<ellipse" + ellipse (r) + fillAttributes() + "/>\n";
}

void SvgGraphics::drawEllipse (Rectangle<float> r, float thickness)
{
    body += "<ellipse" + ellipse (r) + strokeAttributes (thickness) + "/>\n";
}

void SvgGraphics::strokePath (const Path& path, const Stroke& stroke)
{
    body += "<path" + attribute ("d", svgPathData (path)) + strokeAttributes (stroke.thickness)
            + attribute ("stroke-linecap", lineCap (stroke.cap))
            + attribute ("stroke-linejoin", lineJoin (stroke.joint)) + "/>\n";
}

void SvgGraphics::clip (Rectangle<int> r)
{
    const auto id = "c" + std::to_string (clipCount++);
    defs += "<clipPath" + attribute ("id", id) + "><rect" + attribute ("x", std::to_string (r.x))
            + attribute ("y", std::to_string (r.y)) + attribute ("width", std::to_string (r.w))
            + attribute ("height", std::to_string (r.h)) + "/></clipPath>\n";
    body += "<g" + attribute ("clip-path", "url(#" + id + ")") + ">\n";
    ++openGroups;
    if (! saved.empty())
        ++saved.back().groups;
}

bool SvgGraphics::clipIntersects (Rectangle<int>) const
{
    return true;
}

void SvgGraphics::saveState()
{
    saved.push_back ({ colour, gradient, 0 });
}

void SvgGraphics::restoreState()
{
    if (saved.empty())
        return;
    const auto state = saved.back();
    saved.pop_back();
    for (int i = 0; i < state.groups; ++i)
        body += "</g>\n";
    openGroups -= state.groups;
    colour = state.colour;
    gradient = state.gradient;
}

void SvgGraphics::drawText (const String&, float, int, Rectangle<float>, float) {}

void SvgGraphics::drawIcon (const String&, std::uint32_t, Rectangle<float>, float, float, float) {}

std::string SvgGraphics::document() const
{
    std::string text = "<svg" + attribute ("xmlns", "http://www.w3.org/2000/svg") + number ("width", width)
                       + number ("height", height)
                       + attribute ("viewBox", "0 0 " + formatNumber (width) + " " + formatNumber (height)) + ">\n";
    if (! defs.empty())
        text += "<defs>\n" + defs + "</defs>\n";
    text += body;
    for (int i = 0; i < openGroups; ++i)
        text += "</g>\n";
    return text + "</svg>\n";
}
}
