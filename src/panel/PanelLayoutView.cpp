#include "panel/Panel.h"

#include "panel/UiLook.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// The cabinet view between the microphone columns: the speaker chips above it, the
// horn box and its level chips, the microphones with their distance and angle
// controls, and the blend bar under it.
namespace vantor
{
namespace
{
constexpr float viewLeft = 596.0f;
constexpr float maxAngle = 60.0f; // degrees, the angle control's range
constexpr float blendLeft = 614.0f;

// A coordinate held at least 1 px inside [start, start + length]: a hit test's
// half-open rectangle still holds it at the far edge.
float keepWithin (float value, float start, float length)
{
    const float margin = std::min (1.0f, length / 2.0f);
    return std::clamp (value, start + margin, start + length - margin);
}

float hornChipLabelWidth (int i)
{
    static const char* const labels[] = { "OFF", "-12", "-6", "0" };
    return ui::look().measure (labels[i], 13.0f, 0.06f);
}

// The view with its centre (the first driver's) and scale (pixels per driver
// radius), worked out together: both give way to the horn chips.
struct ViewFrame
{
    ui::Rectangle<float> view;
    ui::Point<float> centre;
    float scale = 10.0f;
};

ViewFrame viewFrame (const Panel& panel)
{
    const auto view = panel.cabinetViewRect();
    ViewFrame f { view, { view.x + view.w / 2.0f, view.y + view.h / 2.0f }, std::min (view.w, view.h) * 0.5f / 1.2f };
    if (const auto row = panel.hornChipsRect(); ! ui::isEmpty (row))
    {
        const float below = row.y + row.h + 2.0f;
        f.centre.y = (below + view.y + view.h) / 2.0f;
        f.scale = std::min (f.scale, (view.y + view.h - below) / 2.12f);
    }
    f.scale = std::max (10.0f, f.scale);
    return f;
}

ui::Point<float> pointOf (const ViewFrame& f, const Panel::MicSetup& m)
{
    return { keepWithin (f.centre.x + f.scale * m.x, f.view.x, f.view.w),
             keepWithin (f.centre.y - f.scale * m.y, f.view.y, f.view.h) };
}

float lengthOf (const ViewFrame& f, const Panel::MicSetup& m)
{
    const float length = (distanceFraction (m.distance) * 70.0f + 30.0f) * 0.94f + 12.0f;
    const float room = pointOf (f, m).y - f.view.y - 7.0f;
    return std::max (30.0f, std::min (room, length));
}

// Leaning away from the centre: clockwise on the right, anticlockwise on the left.
float tiltOf (const ViewFrame& f, const Panel::MicSetup& m)
{
    const float radians = std::clamp (m.angle, 0.0f, maxAngle) * std::numbers::pi_v<float> / 180.0f;
    return pointOf (f, m).x < f.centre.x ? -radians : radians;
}
}

bool hasSpeakerChips()
{
    return ! currentCatalogue().speakerNames.empty();
}

int speakerChipCount()
{
    if (! hasSpeakerChips())
        return 0;
    const auto& catalogue = currentCatalogue();
    return (int) catalogue.speakerNames.size() + (catalogue.coneName.empty() ? 0 : 1);
}

ui::Rectangle<float> speakerChipRect (int width, int i)
{
    const int count = speakerChipCount();
    const int speakers = hasSpeakerChips() ? (int) currentCatalogue().speakerNames.size() : 0;
    if (i >= speakers || (i < 0 && count == speakers))
        return {};
    const int position = i < 0 ? count - 1 : i;
    const float x0 = viewLeft + (float) (width - 718) / 2.0f - (float) (24 * count + 9 * (count - 1)) / 2.0f;
    return { x0 + 33.0f * (float) position, 10.0f, 24.0f, 14.0f };
}

ui::Rectangle<float> Panel::cabinetViewRect() const
{
    const int top = hasSpeakerChips() ? 28 : 4;
    const int h = std::max (0, std::max (0, bandTop() - 4 - top) - 22);
    return { viewLeft, (float) top, (float) std::max (0, width - 718), (float) h };
}

ui::Rectangle<int> Panel::viewFrameRect() const
{
    return { (int) viewLeft, 4, width - 718, bandTop() - 8 };
}

ui::Rectangle<float> Panel::hornInsetRect() const
{
    const auto* look = selectedLook();
    if (look == nullptr || ! look->hasHorn)
        return {};
    const float s = 0.3f * (float) std::max (0, width - 718);
    return { (float) width - 128.0f - s, 10.0f, s, 0.54f * s };
}

ui::Rectangle<float> Panel::hornChipsRect() const
{
    const auto inset = hornInsetRect();
    if (ui::isEmpty (inset))
        return {};
    float total = 24.0f;
    for (int i = 0; i < 4; ++i)
        total += hornChipLabelWidth (i) + 4.0f;
    return { inset.x - 8.0f - total, inset.y + inset.h / 2.0f - 15.0f, total, 30.0f };
}

ui::Rectangle<float> Panel::hornChipRect (int i) const
{
    const auto row = hornChipsRect();
    if (ui::isEmpty (row) || i < 0 || i > 3)
        return {};
    float x = row.x;
    for (int k = 0; k < i; ++k)
        x += hornChipLabelWidth (k) + 12.0f;
    return { x, row.y + 16.0f, hornChipLabelWidth (i) + 4.0f, 14.0f };
}

ui::Point<float> Panel::viewCentre() const
{
    return viewFrame (*this).centre;
}

float Panel::viewScale() const
{
    return viewFrame (*this).scale;
}

ui::Point<float> Panel::pointForPosition (float x, float y) const
{
    const auto f = viewFrame (*this);
    return { f.centre.x + f.scale * x, f.centre.y - f.scale * y };
}

ui::Point<float> Panel::positionForPoint (ui::Point<float> p) const
{
    const auto f = viewFrame (*this);
    return { (p.x - f.centre.x) / f.scale, (f.centre.y - p.y) / f.scale };
}

ui::Point<float> Panel::micPosition (int mic) const
{
    return pointOf (viewFrame (*this), laidOutSetup().mic (mic));
}

int Panel::controlMic() const
{
    if (dragMode == dragDistance || dragMode == dragAngle)
        return dragMic == 1 ? 1 : 0;
    if (dragMode == dragNone && (focusMic == 0 || focusMic == 1) && micOn (focusMic))
        return focusMic;
    return -1;
}

float distanceFraction (float metres)
{
    const float scale = currentCatalogue().distanceScaleCm;
    if (std::isnan (metres) || metres * 100.0f < 1.0f || ! (scale > 1.0f))
        return 0.0f;
    return std::log (std::min (scale, 100.0f * metres)) / std::log (scale);
}

float Panel::micDistanceFraction (int mic) const
{
    return distanceFraction (laidOutSetup().mic (mic).distance);
}

float Panel::micLength (int mic) const
{
    return lengthOf (viewFrame (*this), laidOutSetup().mic (mic));
}

float Panel::micTilt (int mic) const
{
    return tiltOf (viewFrame (*this), laidOutSetup().mic (mic));
}

ui::Point<float> Panel::micHandle (int mic) const
{
    const auto f = viewFrame (*this);
    const auto s = laidOutSetup();
    const auto& m = s.mic (mic);
    const auto p = pointOf (f, m);
    const float length = lengthOf (f, m), tilt = tiltOf (f, m);
    return { p.x + length * std::sin (tilt), p.y - length * std::cos (tilt) };
}

ui::Point<float> Panel::distanceSliderOrigin (int mic) const
{
    const auto f = viewFrame (*this);
    const auto p = pointOf (f, laidOutSetup().mic (mic));
    const float x = p.x >= f.centre.x ? p.x - 26.0f : p.x + 20.0f;
    const float y = p.y - 78.0f < 8.0f ? 8.0f : std::min ((float) bandTop() - 88.0f, p.y - 78.0f);
    return { x, y };
}

std::string Panel::distanceText (int mic) const
{
    return formatDistance (laidOutSetup().mic (mic).distance);
}

std::string Panel::angleText (int mic) const
{
    return formatAngle (laidOutSetup().mic (mic).angle);
}

ui::Rectangle<float> Panel::distanceLabelRect (int mic) const
{
    const auto p = micPosition (mic);
    const float w = ui::look().measure (distanceText (mic), 13.0f, 0.0f) + 8.0f;
    return { p.x - w / 2.0f, p.y + 8.0f, w, 16.0f };
}

ui::Rectangle<float> Panel::blendBarRect() const
{
    return { blendLeft, (float) bandTop() - 18.0f, (float) (width - 754), 6.0f };
}

float Panel::blendThumbX() const
{
    return blendLeft + (float) (width - 754) * std::clamp (laidOutSetup().blend, 0.0f, 1.0f);
}
}
