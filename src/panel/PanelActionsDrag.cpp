#include "panel/Panel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// Dragging a control: each pointer position becomes a value of the Setup and a
// preview; the release makes the last value a final change.
namespace vantor
{
namespace
{
constexpr int slopes[] = { 6, 12, 24, 48 }; // dB per octave
constexpr float slopeStepPixels = 28.0f;
constexpr float maxReach = 1.1f; // driver radii from the first driver's centre

int slopeStep (int slope)
{
    return slope < 7 ? 0 : slope < 13 ? 1 : slope < 25 ? 2 : 3;
}

// The frequency under x on the plot, whole hertz, 30 Hz left of it and 12 kHz at
// its right edge or past it.
double frequencyAt (const Panel& panel, float x)
{
    const auto plot = panel.plotRect();
    const double t = plot.w > 0.0f ? (x - plot.x) / plot.w : 0.0;
    if (! (t >= 0.0))
        return 30.0;
    return std::round (30.0 * std::pow (400.0, std::min (1.0, t)));
}

void applyPosition (Panel& panel, Panel::MicSetup& mic, ui::Point<float> p)
{
    const auto centre = panel.viewCentre();
    const float scale = panel.viewScale();
    float qx = (p.x + panel.dragOffset.x - centre.x) / scale;
    float qy = (p.y + panel.dragOffset.y - centre.y) / scale;
    if (const float length = std::hypot (qx, qy); length > maxReach)
    {
        qx *= maxReach / length;
        qy *= maxReach / length;
    }
    panel.moved = true;
    mic.x = qx;
    mic.y = -qy;
}

// 1 cm at the bottom of the track, the catalogue's distance scale at its top, on a
// logarithmic scale.
void applyDistance (const Panel& panel, Panel::MicSetup& mic, ui::Point<float> p)
{
    const auto& track = panel.sliderTrack;
    float t = track.h > 0.0f ? std::min (1.0f, (track.y + track.h - p.y) / track.h) : 0.0f;
    if (! (t > 0.0f))
        t = 0.0f;
    mic.distance = std::pow (currentCatalogue().distanceScaleCm, t) / 100.0f;
}

// The angle off axis of a microphone leaning towards the pointer: away from the
// view's centre on both sides.
void applyAngle (const Panel& panel, Panel::MicSetup& mic, ui::Point<float> p)
{
    const auto at = panel.micPosition (panel.dragMic);
    const float dx = at.x < panel.viewCentre().x ? at.x - p.x : p.x - at.x;
    const float dy = p.y - at.y;
    const float degrees = std::atan2 (dx, -dy) * 180.0f / std::numbers::pi_v<float>;
    mic.angle = degrees > 0.0f ? std::min (60.0f, degrees) : 0.0f;
}

void applyBlend (Panel& panel, ui::Point<float> p)
{
    const float span = (float) (panel.width - 754);
    const float t = span > 0.0f ? (p.x - 614.0f) / span : (p.x >= 614.0f ? 1.0f : 0.0f);
    panel.setup.blend = t > 0.0f ? std::min (1.0f, t) : 0.0f;
}

// -1 ms at the left end of the track, +1 ms at its right end; a small value snaps
// to 0 so the centre is easy to find.
void applyShift (Panel& panel, ui::Point<float> p)
{
    const float t = (p.x - (float) (panel.width - 108)) / 96.0f;
    const float v = t < 0.0f ? -1.0f : 2.0f * std::min (1.0f, t) - 1.0f;
    panel.setup.shift = std::abs (v) < 0.03f ? 0.0f : v;
}

// Sideways sets the frequency (past the plot's edge switches the filter off);
// every 28 px up or down makes it one slope step steeper or gentler.
void applyFilter (Panel& panel, ui::Point<float> p)
{
    auto& eq = panel.setup.eq;
    const float x = p.x + panel.dragOffset.x;
    const double f = frequencyAt (panel, x);
    const auto plot = panel.plotRect();
    const int n = (int) std::round ((panel.pressY - p.y) / slopeStepPixels);
    const int slope = slopes[std::clamp (slopeStep (panel.pressSlope) + n, 0, 3)];
    if (panel.eqDrag == 0)
    {
        eq.highPassHz = x <= 39.0f ? 0.0 : std::clamp (f, 30.0, 800.0);
        eq.highPassSlope = slope;
    }
    else
    {
        eq.lowPassHz = x >= plot.x + plot.w - 3.0f ? 0.0 : std::clamp (f, 800.0, 12000.0);
        eq.lowPassSlope = slope;
    }
}

// Gains under half a decibel read as flat, so a bell dragged back near the line
// sits exactly on it.
void applyBell (Panel& panel, ui::Point<float> p)
{
    const int i = std::clamp ((int) panel.eqDrag, 0, 2);
    auto& bell = panel.setup.eq.bells[(std::size_t) i];
    const float x = p.x + panel.dragOffset.x, y = p.y + panel.dragOffset.y;
    const auto plot = panel.plotRect();
    bell.hz = std::min (12000.0, frequencyAt (panel, x));
    const double gain = plot.h > 0.0f ? std::clamp (15.0 - 45.0 * (y - plot.y) / plot.h, -15.0, 15.0) : 0.0;
    bell.db = std::abs (gain) < 0.5 ? 0.0 : std::round (gain * 10.0) / 10.0;
}
}

void Panel::dragTo (ui::Point<float> p)
{
    if (selected < 0 || dragMode == dragNone)
        return;
    auto& mic = setup.mic (dragMic);
    const auto dotBefore = dragMode == dragPosition ? tileDotRect (dragMic) : ui::Rectangle<int> {};
    switch (dragMode)
    {
        case dragPosition: applyPosition (*this, mic, p); break;
        case dragDistance: applyDistance (*this, mic, p); break;
        case dragAngle: applyAngle (*this, mic, p); break;
        case dragBlend: applyBlend (*this, p); break;
        case dragShift: applyShift (*this, p); break;
        case dragFilter: applyFilter (*this, p); break;
        case dragBell: applyBell (*this, p); break;
        default: return;
    }
    repaintDragged (dotBefore);
    if (onPreview)
        onPreview (selected, setup);
}

void Panel::repaintDragged (ui::Rectangle<int> dotBefore)
{
    if (! repaintArea)
    {
        requestRepaint();
        return;
    }
    switch (dragMode)
    {
        case dragFilter:
        case dragBell: repaintArea (bandRect()); break;
        case dragShift: // column B's TIME row and the slider under it
            repaintArea ({ micColumnX (1), positionChipY() + 40, width - micColumnX (1), 40 });
            break;
        case dragBlend: repaintArea (viewFrameRect()); break;
        case dragPosition:
            // The selected tile shows the microphone as a dot: where it was, and now.
            repaintArea (ui::unionOf (dotBefore, tileDotRect (dragMic)));
            [[fallthrough]];
        case dragDistance:
        case dragAngle:
            repaintArea (viewFrameRect());
            repaintArea (ui::unionOf (positionChipRect (dragMic, 0), positionChipRect (dragMic, 2)));
            break;
        default: requestRepaint(); break;
    }
}

void Panel::endDrag()
{
    if (dragMode == dragNone && ! dragging)
        return;
    const bool stillInPlace = dragMode == dragPosition && ! moved;
    dragMode = dragNone;
    dragging = false;
    if (stillInPlace)
        requestRepaint();
    else
        notifyChange();
}

void Panel::release (ui::Point<float> p)
{
    endDrag();
    hoverAt (p, true);
}
}
