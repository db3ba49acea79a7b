#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The plain records that drawing code passes to `ui::Graphics`. They name no
// framework type, so the panel's painting and layout can be written, measured and
// written out as SVG without the GUI toolkit.
namespace vantor::ui
{
// UTF-8 text.
struct String
{
    String() = default;
    String (const char* text) : utf8 (text != nullptr ? text : "") {}
    String (std::string text) : utf8 (std::move (text)) {}

    std::string utf8;
};

template <typename T>
struct Point
{
    T x {};
    T y {};

    bool operator== (const Point&) const = default;
};

template <typename T>
struct Rectangle
{
    T x {};
    T y {};
    T w {};
    T h {};

    bool operator== (const Rectangle&) const = default;
};

// Linear: colour1 at (x1, y1) to colour2 at (x2, y2). Radial: colour1 at the centre
// (x1, y1), colour2 at the radius |(x2, y2) - (x1, y1)|. Colours are ARGB words.
struct Gradient
{
    std::uint32_t colour1 = 0;
    float x1 = 0.0f;
    float y1 = 0.0f;
    std::uint32_t colour2 = 0;
    float x2 = 0.0f;
    float y2 = 0.0f;
    bool radial = false;
};

// One step of a path. Angles are in radians, clockwise from 12 o'clock. Every kind
// other than a move or a line is drawn as an arc.
struct PathSegment
{
    static constexpr std::uint8_t move = 0;
    static constexpr std::uint8_t line = 1;
    static constexpr std::uint8_t arc = 2;

    std::uint8_t kind = move;
    float x = 0.0f; // the point, or the arc's centre
    float y = 0.0f;
    float rx = 0.0f;
    float ry = 0.0f;
    float rotation = 0.0f; // of the arc's ellipse
    float from = 0.0f;
    float to = 0.0f;
    bool newSubPath = false; // the arc starts a new sub-path instead of joining the current point
};

// Whether every number the segment's kind uses is finite.
bool isFinite (const PathSegment& segment);

struct Path
{
    void moveTo (float x, float y) { segments.push_back ({ PathSegment::move, x, y }); }
    void lineTo (float x, float y) { segments.push_back ({ PathSegment::line, x, y }); }

    // An arc of the ellipse centred at (cx, cy), from one angle to the other, as a
    // new sub-path.
    void addArc (float cx, float cy, float rx, float ry, float from, float to)
    {
        segments.push_back ({ PathSegment::arc, cx, cy, rx, ry, 0.0f, from, to, true });
    }

    std::vector<PathSegment> segments;
};

// Any joint or cap value other than those listed is drawn as 0.
struct Stroke
{
    static constexpr int mitered = 0;
    static constexpr int curved = 1;
    static constexpr int beveled = 2;

    static constexpr int butt = 0;
    static constexpr int square = 1;
    static constexpr int rounded = 2;

    float thickness = 1.0f;
    int joint = mitered;
    int cap = butt;
};

// Text placement flags, the same bits as the toolkit's justification.
namespace justify
{
inline constexpr int left = 1;
inline constexpr int right = 2;
inline constexpr int centredX = 4;
inline constexpr int top = 8;
inline constexpr int bottom = 16;
inline constexpr int centredY = 32;

inline constexpr int topLeft = top | left;             // 9
inline constexpr int centredLeft = centredY | left;    // 33
inline constexpr int centredRight = centredY | right;  // 34
inline constexpr int centred = centredY | centredX;    // 36
}
}
