#include "panel/PanelPaintParts.h"

#include "panel/PaintColours.h"
#include "panel/UiLook.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// The microphones on the cabinet view: their shadows and pictures, the distance
// under each, the distance slider and angle arc of the microphone in focus, and
// where a position chip under the pointer would put one.
namespace vantor::panelpaint
{
namespace
{
using paint::withAlphaByte;

const Panel::MicSetup& micOf (const Panel::Setup& s, int mic)
{
    return mic == 1 ? s.micB : s.micA;
}

// The microphone drawn bright: the one dragged by its body, else the one under the
// pointer; -1 none.
int hotMic (const Panel& panel)
{
    if (panel.dragMode == Panel::dragPosition)
        return panel.dragMic;
    return panel.hover.kind == Spot::micBody ? panel.hover.index : -1;
}

bool rightOfCentre (const Panel& panel, int mic)
{
    return panel.micPosition (mic).x >= panel.viewCentre().x;
}

void paintMicrophone (const Panel& panel, ui::Graphics& g, int mic, bool hot)
{
    const auto p = panel.micPosition (mic);
    const float f = panel.micDistanceFraction (mic);
    const auto c = paint::hovered (micColour (mic), hot);
    if (! isFinite (p) || ! std::isfinite (f))
        return;

    const float shadow = 26.0f * f + 6.0f;
    g.setColour (paint::withAlpha (0xff000000, std::clamp (0.55f - 0.35f * f, 0.0f, 1.0f)));
    g.fillEllipse ({ p.x + 10.0f * f - shadow / 2.0f, p.y + 8.0f * f - 0.3f * shadow, shadow, 0.6f * shadow });
    g.setColour (withAlphaByte (c, 0xe6));
    g.fillEllipse (circleBox (p, 5.0f));
    if (hot)
    {
        g.setColour (withAlphaByte (c, 0xd9));
        g.drawEllipse (circleBox (p, 16.0f), 1.2f);
    }

    // The picture stands on its tip at p and leans as the hit test turns its body.
    const float h = 70.0f * f + 30.0f, w = 36.0f * h / 96.0f;
    const float tilt = panel.micTilt (mic);
    if (std::isfinite (tilt))
        g.drawIcon (micModel (panel, mic), c, { p.x - w / 2.0f, p.y - 0.94f * h, w, h }, tilt, p.x, p.y);
}

// Moves the two tags apart when they would touch, keeping both inside the view.
void separate (ui::Rectangle<float>& left, ui::Rectangle<float>& right, float viewRight)
{
    const bool overlapY = left.y < right.y + right.h && right.y < left.y + left.h;
    const float overlap = left.x + left.w + 6.0f - right.x;
    if (! overlapY || ! (overlap > 0.0f))
        return;
    left.x -= overlap / 2.0f;
    right.x += overlap / 2.0f;
    if (left.x < 598.0f)
    {
        left.x = 598.0f;
        right.x = std::max (right.x, left.x + left.w + 6.0f);
    }
    if (right.x + right.w > viewRight)
    {
        right.x = viewRight - right.w;
        left.x = std::min (left.x, right.x - 6.0f - left.w);
    }
}

void paintDistanceSlider (const Panel& panel, ui::Graphics& g, int mic)
{
    const bool dragged = panel.dragMode == Panel::dragDistance;
    const auto origin = panel.distanceSliderOrigin (mic);
    const auto track = dragged ? panel.sliderTrack : ui::Rectangle<float> { origin.x, origin.y, 6.0f, 80.0f };
    if (! isFinite (track))
        return;
    const bool active = dragged || panel.hover == Spot { Spot::distanceSlider, mic, -1 };
    const float f = panel.micDistanceFraction (mic);
    g.setColour (withAlphaByte (ui::look().violet, active ? 0xb2 : 0x73));
    g.fillRoundedRect ({ track.x + 1.5f, track.y, 3.0f, track.h }, 1.5f);
    g.setColour (paint::hovered (micColour (mic), active));
    g.fillRoundedRect ({ track.x - 4.0f, track.y + track.h - f * track.h - 3.0f, 14.0f, 6.0f }, 2.0f);
}

void paintAngleControl (const Panel& panel, ui::Graphics& g, int mic)
{
    const auto p = panel.micPosition (mic);
    const auto handle = panel.micHandle (mic);
    const float length = panel.micLength (mic);
    if (! isFinite (p) || ! isFinite (handle) || ! std::isfinite (length))
        return;
    const bool right = rightOfCentre (panel, mic);
    const bool active = panel.dragMode == Panel::dragAngle || panel.hover == Spot { Spot::angleHandle, mic, -1 };
    constexpr float sixty = std::numbers::pi_v<float> / 3.0f;

    ui::Path arc;
    arc.addArc (p.x, p.y, length, length, right ? 0.0f : -sixty, right ? sixty : 0.0f);
    g.setColour (withAlphaByte (ui::look().violet, active ? 0xb2 : 0x73));
    g.strokePath (arc, { 3.0f, ui::Stroke::curved, ui::Stroke::rounded });

    const auto c = paint::hovered (micColour (mic), active);
    g.setColour (c);
    g.fillEllipse (circleBox (handle, 10.0f));

    const auto text = panel.angleText (mic);
    const float w = ui::look().measure (text, 13.0f, 0.0f) + 4.0f;
    const float centre = handle.x + (right ? 1.0f : -1.0f) * (10.0f + w / 2.0f);
    drawLabel (g, c, text, 0.0f, ui::justify::centred, { centre - w / 2.0f, handle.y - 8.0f, w, 16.0f });
}
}

void paintMicrophones (const Panel& panel, ui::Graphics& g)
{
    const auto s = panel.laidOutSetup();
    // The microphone farther from the baffle is nearer the eye: drawn last, on top.
    const int first = s.micA.distance > s.micB.distance ? 1 : 0;
    const int hot = hotMic (panel);
    for (const int mic : { first, 1 - first })
        if (panel.micOn (mic))
            paintMicrophone (panel, g, mic, mic == hot);
}

void paintDistanceTags (const Panel& panel, ui::Graphics& g)
{
    ui::Rectangle<float> tags[] { panel.distanceLabelRect (0), panel.distanceLabelRect (1) };
    if (panel.micOn (0) && panel.micOn (1))
    {
        const int left = panel.micPosition (1).x < panel.micPosition (0).x ? 1 : 0;
        separate (tags[left], tags[1 - left], (float) panel.width - 124.0f);
    }
    for (int mic = 0; mic < 2; ++mic)
        if (panel.micOn (mic) && isFinite (tags[mic]))
            drawLabel (g, micColour (mic), panel.distanceText (mic), 0.0f, ui::justify::centred, tags[mic]);
}

void paintMicControls (const Panel& panel, ui::Graphics& g)
{
    const int mic = panel.controlMic();
    if (mic < 0)
        return;
    paintDistanceSlider (panel, g, mic);
    paintAngleControl (panel, g, mic);
}

void paintPositionPreview (const Panel& panel, ui::Graphics& g)
{
    if (panel.hover.kind != Spot::positionChip)
        return;
    const int mic = panel.hover.index, chip = panel.hover.sub;
    if ((mic != 0 && mic != 1) || chip < 0 || chip > 2)
        return;

    static constexpr float targets[] { 0.0f, 0.8f, 0.5f }; // CAP, EDGE, OFF
    const auto s = panel.laidOutSetup();
    const auto& m = micOf (s, mic);
    const auto& other = micOf (s, 1 - mic);
    float x = m.x;
    // Microphone B switched on next to A is first moved away from it.
    if (mic == 1 && ! s.micBOn && std::hypot (m.x - s.micA.x, m.y - s.micA.y) < 0.4f)
        x = std::min (s.micA.x + 0.7f, 1.05f);
    const bool otherOnRight = panel.micOn (1 - mic) && other.x > 0.0f;
    const float side = std::abs (x) <= 0.05f ? (otherOnRight ? -1.0f : 1.0f) : (x > 0.0f ? 1.0f : -1.0f);

    const auto c = panel.viewCentre();
    const ui::Point<float> target { c.x + side * targets[chip] * panel.viewScale(), c.y };
    g.setColour (micColour (mic));
    g.fillEllipse (circleBox (target, 7.0f));
    g.drawEllipse (circleBox (target, 16.0f), 1.4f);
}
}
