#pragma once

// Painting the response band into an SVG document and reading it back: the drawn
// elements with their paint and the clip groups around them, the gradients, and
// what SVG leaves out (the texts with their colours, and any number handed to the
// Graphics that was not finite).
#include "panel/Panel.h"
#include "panel/SvgGraphics.h"
#include "panel/SvgNumber.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace testing_support
{
namespace ui = vantor::ui;

class RecordingSvg : public ui::SvgGraphics
{
public:
    struct Text
    {
        std::string text;
        float size;
        int justification;
        ui::Rectangle<float> area;
        float tracking;
        std::uint32_t colour;
    };

    using SvgGraphics::SvgGraphics;

    std::vector<Text> texts;
    int nonFinite = 0;

    void setColour (std::uint32_t argb) override
    {
        colour = argb;
        SvgGraphics::setColour (argb);
    }
    void setGradient (const ui::Gradient& g) override
    {
        check ({ g.x1, g.y1, g.x2, g.y2 });
        SvgGraphics::setGradient (g);
    }
    void fillRect (ui::Rectangle<float> r) override
    {
        check (r);
        SvgGraphics::fillRect (r);
    }
    void fillRoundedRect (ui::Rectangle<float> r, float corner) override
    {
        check (r, { corner });
        SvgGraphics::fillRoundedRect (r, corner);
    }
    void drawRoundedRect (ui::Rectangle<float> r, float corner, float thickness) override
    {
        check (r, { corner, thickness });
        SvgGraphics::drawRoundedRect (r, corner, thickness);
    }
    void drawLine (float x1, float y1, float x2, float y2, float thickness) override
    {
        check ({ x1, y1, x2, y2, thickness });
        SvgGraphics::drawLine (x1, y1, x2, y2, thickness);
    }
    void fillEllipse (ui::Rectangle<float> r) override
    {
        check (r);
        SvgGraphics::fillEllipse (r);
    }
    void drawEllipse (ui::Rectangle<float> r, float thickness) override
    {
        check (r, { thickness });
        SvgGraphics::drawEllipse (r, thickness);
    }
    void strokePath (const ui::Path& path, const ui::Stroke& stroke) override
    {
        for (const auto& s : path.segments)
            nonFinite += ui::isFinite (s) ? 0 : 1;
        check ({ stroke.thickness });
        SvgGraphics::strokePath (path, stroke);
    }
    void drawText (const ui::String& text, float size, int justification, ui::Rectangle<float> area,
                   float tracking) override
    {
        check (area, { size, tracking });
        texts.push_back ({ text.utf8, size, justification, area, tracking, colour });
    }

private:
    void check (std::initializer_list<float> values)
    {
        for (float v : values)
            nonFinite += std::isfinite (v) ? 0 : 1;
    }
    void check (ui::Rectangle<float> r, std::initializer_list<float> more = {})
    {
        check ({ r.x, r.y, r.w, r.h });
        check (more);
    }

    std::uint32_t colour = 0;
};

// One drawn element of the document.
struct SvgElement
{
    std::string tag;
    std::map<std::string, std::string> attributes;
    std::vector<std::string> clips; // clip-path ids of the groups around it, outermost first

    std::string text (const std::string& name) const
    {
        const auto found = attributes.find (name);
        return found == attributes.end() ? std::string() : found->second;
    }
    double number (const std::string& name) const
    {
        const auto value = text (name);
        double x = std::nan ("");
        std::from_chars (value.data(), value.data() + value.size(), x);
        return x;
    }
    bool has (const std::string& name) const { return attributes.count (name) != 0; }
    bool filled() const { return has ("fill") && text ("fill") != "none"; }
    bool stroked() const { return has ("stroke"); }
};

// The paint an SVG element carries for an ARGB colour: "#rrggbb" and, unless the
// colour is opaque, its opacity as the writer prints it.
inline std::string hexOf (std::uint32_t argb)
{
    char text[8];
    std::snprintf (text, sizeof text, "#%06x", (unsigned) (argb & 0xffffffu));
    return text;
}

inline std::string opacityOf (std::uint32_t argb)
{
    const auto alpha = argb >> 24;
    return alpha == 255 ? std::string() : vantor::ui::formatNumber (alpha / 255.0);
}

inline bool hasFill (const SvgElement& e, std::uint32_t argb)
{
    return e.text ("fill") == hexOf (argb) && e.text ("fill-opacity") == opacityOf (argb);
}

inline bool hasStroke (const SvgElement& e, std::uint32_t argb)
{
    return e.text ("stroke") == hexOf (argb) && e.text ("stroke-opacity") == opacityOf (argb);
}

// The points of a path's "d" made of moves and lines ("M1 2L3 4"), one list per piece.
inline std::vector<std::vector<ui::Point<double>>> pathPieces (const SvgElement& path)
{
    std::vector<std::vector<ui::Point<double>>> pieces;
    const auto d = path.text ("d");
    const char* p = d.data();
    const char* const end = d.data() + d.size();
    while (p < end)
    {
        const char command = *p++;
        double x = 0, y = 0;
        p = std::from_chars (p, end, x).ptr;
        if (p < end && *p == ' ')
            ++p;
        p = std::from_chars (p, end, y).ptr;
        if (command == 'M' || pieces.empty())
            pieces.emplace_back();
        pieces.back().push_back ({ x, y });
    }
    return pieces;
}

struct SvgGradientStop
{
    std::string colour;
    std::string opacity;
};

struct SvgGradient
{
    std::string id;
    std::map<std::string, std::string> attributes;
    std::vector<SvgGradientStop> stops;
};

struct ParsedSvg
{
    std::vector<SvgElement> elements; // in drawing order
    std::vector<SvgGradient> gradients;
    std::map<std::string, std::string> clipRects; // clip id -> "x y w h"
    std::string document;

    std::vector<SvgElement> where (const std::function<bool (const SvgElement&)>& test) const
    {
        std::vector<SvgElement> found;
        for (const auto& e : elements)
            if (test (e))
                found.push_back (e);
        return found;
    }
};

namespace detail
{
inline std::map<std::string, std::string> attributesOf (const juce::XmlElement& e)
{
    std::map<std::string, std::string> out;
    for (int i = 0; i < e.getNumAttributes(); ++i)
        out[e.getAttributeName (i).toStdString()] = e.getAttributeValue (i).toStdString();
    return out;
}

inline void collect (const juce::XmlElement& parent, std::vector<std::string> clips, ParsedSvg& out)
{
    for (auto* child : parent.getChildIterator())
    {
        const auto tag = child->getTagName().toStdString();
        if (tag == "defs")
        {
            for (auto* def : child->getChildIterator())
            {
                const auto id = def->getStringAttribute ("id").toStdString();
                if (def->getTagName() == "clipPath")
                {
                    const auto* r = def->getChildElement (0);
                    out.clipRects[id] = (r->getStringAttribute ("x") + " " + r->getStringAttribute ("y") + " "
                                         + r->getStringAttribute ("width") + " " + r->getStringAttribute ("height"))
                                            .toStdString();
                }
                else
                {
                    SvgGradient g { id, attributesOf (*def), {} };
                    for (auto* s : def->getChildIterator())
                        g.stops.push_back ({ s->getStringAttribute ("stop-color").toStdString(),
                                             s->getStringAttribute ("stop-opacity").toStdString() });
                    out.gradients.push_back (g);
                }
            }
        }
        else if (tag == "g")
        {
            auto inner = clips;
            auto url = child->getStringAttribute ("clip-path").toStdString(); // url(#cN)
            inner.push_back (url.size() > 6 ? url.substr (5, url.size() - 6) : url);
            collect (*child, inner, out);
        }
        else
        {
            out.elements.push_back ({ tag, attributesOf (*child), clips });
        }
    }
}
}

inline ParsedSvg parseSvg (const std::string& document)
{
    ParsedSvg out;
    out.document = document;
    const auto root = juce::XmlDocument::parse (juce::String::fromUTF8 (document.c_str()));
    EXPECT_NE (root, nullptr) << "the document does not parse";
    if (root != nullptr)
        detail::collect (*root, {}, out);
    return out;
}

// A band painted into SVG, read back, with the recorder's texts.
struct PaintedBand
{
    ParsedSvg svg;
    std::vector<RecordingSvg::Text> texts;
    int nonFinite = 0;

    std::vector<RecordingSvg::Text> textsReading (const std::string& content) const
    {
        std::vector<RecordingSvg::Text> found;
        for (const auto& t : texts)
            if (t.text == content)
                found.push_back (t);
        return found;
    }
};

inline PaintedBand paintBand (const vantor::Panel& panel)
{
    RecordingSvg svg ((float) panel.width, (float) panel.height);
    panel.paintResponse (svg);
    return { parseSvg (svg.document()), svg.texts, svg.nonFinite };
}
}
