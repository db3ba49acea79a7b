#pragma once

// The steps of the panel's paint, shared between its source files
// (PanelPaint*.cpp). Each step reads the panel and draws one part of it.
#include "panel/Panel.h"
#include "panel/UiGraphics.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace vantor::panelpaint
{
// The left column above the band: frame lines, tiles, layout label, back tabs and
// the room row.
void paintLeftColumn (const Panel& panel, ui::Graphics& g);
void paintBackTabs (const Panel& panel, ui::Graphics& g);

// Inside the cabinet view's clip.
void paintSpeakerRow (const Panel& panel, ui::Graphics& g);
void paintMicrophones (const Panel& panel, ui::Graphics& g);
void paintDistanceTags (const Panel& panel, ui::Graphics& g);
void paintMicControls (const Panel& panel, ui::Graphics& g);
void paintPositionPreview (const Panel& panel, ui::Graphics& g);

// Over everything else.
void paintHelpBox (const Panel& panel, ui::Graphics& g);

// The drawing look's colour of microphone A (0) or B (1).
std::uint32_t micColour (int mic);

// The model a microphone shows: its own, or the selected look's default microphone.
std::string micModel (const Panel& panel, int mic);

// The back in use: the Setup's, or the selected look's own back while it says -1.
int currentBack (const Panel& panel);

// One line of text in a colour.
void drawLabel (ui::Graphics& g, std::uint32_t colour, const std::string& text, float tracking,
                int justification, ui::Rectangle<float> area, float size = 13.0f);

inline bool isFinite (ui::Point<float> p)
{
    return std::isfinite (p.x) && std::isfinite (p.y);
}

inline bool isFinite (ui::Rectangle<float> r)
{
    return std::isfinite (r.x) && std::isfinite (r.y) && std::isfinite (r.w) && std::isfinite (r.h);
}

// The box of a circle of that diameter around the centre.
inline ui::Rectangle<float> circleBox (ui::Point<float> centre, float diameter)
{
    return { centre.x - diameter / 2.0f, centre.y - diameter / 2.0f, diameter, diameter };
}

inline ui::Rectangle<float> toFloat (ui::Rectangle<int> r)
{
    return { (float) r.x, (float) r.y, (float) r.w, (float) r.h };
}
}
