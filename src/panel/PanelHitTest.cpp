#include "panel/Panel.h"

#include <cmath>

// Which element lies under a point. The tests run in a fixed order and the first
// that holds decides, so earlier elements win where hit areas overlap. Integer
// rectangles are tested with the point rounded, float ones and distances with the
// exact point.
namespace vantor
{
namespace
{
using ui::contains;
using ui::expanded;

constexpr float leftAreaWidth = 466.0f;

Spot spot (Spot::Kind kind, int index, int sub)
{
    return { kind, index, sub };
}

Spot eqHandleAt (const Panel& panel, ui::Point<float> p)
{
    const auto plot = panel.plotRect();
    const bool nearPlot = p.x >= 30.0f && p.x < plot.x + plot.w + 6.0f
                          && p.y >= plot.y - 6.0f && p.y < plot.y + plot.h + 6.0f;
    if (panel.selected < 0 || ! panel.setup.eq.on || ! nearPlot)
        return {};

    for (int i = 0; i < 3; ++i)
        if (ui::distance (p, panel.bellHandle (i)) < 9.0f)
            return spot (Spot::bell, -1, i);
    for (int i = 0; i < 2; ++i)
        if (contains (expanded (panel.filterLabelRect (i), 2.0f, 2.0f), p)
            || std::abs (p.x - panel.filterLineX (i)) < 6.0f)
            return spot (Spot::filter, -1, i);
    return {};
}

Spot leftAreaSpotAt (const Panel& panel, ui::Point<float> p)
{
    if (panel.selected >= 0)
    {
        if (p.y >= 4.0f && p.y < 48.0f)
            for (int j = 0; j < backTabCount(); ++j)
            {
                const float x = backTabRect (j).x;
                if (p.x >= x - 13.0f && p.x < x + 77.0f)
                    return spot (Spot::backTab, -1, j);
            }
        if (const auto wall = wallTabRect(); ! ui::isEmpty (wall))
            if (contains (ui::Rectangle<float> { wall.x - 13.0f, 4.0f, 48.0f, 44.0f }, p))
                return spot (Spot::wallTab, -1, -1);
        for (int i = -1; i < (int) currentCatalogue().roomNames.size(); ++i)
            if (contains (expanded (roomChipRect (i), 6.0f, 2.0f), p))
                return spot (Spot::roomChip, -1, i);
    }

    for (const auto& tile : panel.tiles())
        if (contains (expanded (tile.area, 1.0f, 1.0f), p))
        {
            const auto* look = lookAt (tile.index);
            const bool onHorn = tile.index == panel.selected && look != nullptr && look->hasHorn
                                && ui::distance (p, tileHornPoint (tile)) < tileHornRadius (tile);
            return spot (onHorn ? Spot::tileHorn : Spot::tile, -1, tile.index);
        }
    return {};
}

Spot cabinetViewSpotAt (const Panel& panel, ui::Point<float> p)
{
    if (const int mic = panel.controlMic(); mic >= 0)
    {
        if (ui::distance (p, panel.micHandle (mic)) < 10.0f)
            return spot (Spot::angleHandle, mic, -1);
        const auto o = panel.distanceSliderOrigin (mic);
        if (contains (ui::Rectangle<float> { o.x - 8.0f, o.y - 6.0f, 22.0f, 92.0f }, p))
            return spot (Spot::distanceSlider, mic, -1);
    }
    if (const int mic = panel.micBodyAt (p); mic >= 0)
        return spot (Spot::micBody, mic, -1);
    return {};
}

// A point inside a microphone column gives nothing when it hits none of the
// column's controls.
Spot micColumnSpotAt (const Panel& panel, int mic, ui::Point<float> p)
{
    for (int i = 0; i < 3; ++i)
        if (contains (panel.positionChipRect (mic, i), p))
            return spot (Spot::positionChip, mic, i);
    for (int row = 0; row < (int) currentMicIds().size(); ++row)
        if (contains (panel.modelRowRect (mic, row), p))
            return spot (Spot::modelRow, mic, row);
    if (mic == 0)
        return {};

    const int chipY = positionChipY();
    if (contains (expanded (panel.alignRect(), 2, 2), p))
        return spot (Spot::align, -1, -1);
    if (contains (ui::Rectangle<int> { panel.width - 28, chipY + 20, 24, 22 }, p))
        return spot (Spot::invert, -1, -1);
    if (contains (panel.shiftSliderHitRect(), p))
        return spot (Spot::shiftSlider, 1, -1);
    return {};
}

Spot rightAreaSpotAt (const Panel& panel, ui::Point<float> p)
{
    if (panel.selected < 0)
        return {};

    const bool inView = p.x >= 596.0f && p.x < (float) (panel.width - 122)
                        && p.y >= 4.0f && p.y < (float) (panel.bandTop() - 4);
    if (inView)
        if (const auto s = cabinetViewSpotAt (panel, p); s.kind != Spot::nothing)
            return s;

    if (! ui::isEmpty (panel.hornInsetRect()))
        for (int i = 0; i < 4; ++i)
            if (contains (expanded (panel.hornChipRect (i), 4.0f, 3.0f), p))
                return spot (Spot::hornChip, -1, i);

    if (contains (panel.findButtonRect(), p))
        return spot (Spot::findPlace, -1, -1);
    if (contains (panel.pairButtonRect(), p))
        return spot (Spot::pairButton, -1, -1);

    for (int mic = 0; mic < 2; ++mic)
        if (contains (ui::Rectangle<int> { panel.micColumnX (mic), 0, 108, panel.bandTop() }, p))
            return micColumnSpotAt (panel, mic, p);

    if (contains (panel.closeRect(), p))
        return spot (Spot::close, -1, -1);
    if (contains (panel.defaultRect(), p))
        return spot (Spot::defaults, -1, -1);

    if (hasSpeakerChips())
    {
        for (int j = 0; j < (int) currentCatalogue().speakerNames.size(); ++j)
        {
            const auto chip = speakerChipRect (panel.width, j);
            if (contains (ui::Rectangle<float> { chip.x - 4.5f, 6.0f, 33.0f, 22.0f }, p))
                return spot (Spot::speakerChip, -1, j);
        }
        if (const auto cone = speakerChipRect (panel.width, -1); ! ui::isEmpty (cone))
            if (contains (ui::Rectangle<float> { cone.x - 4.5f, 6.0f, 33.0f, 22.0f }, p))
                return spot (Spot::coneChip, -1, -1);
    }

    if (panel.setup.micAOn && panel.setup.micBOn && contains (expanded (panel.blendBarRect(), 8.0f, 6.0f), p))
        return spot (Spot::blendBar, -1, -1);
    return {};
}
}

Spot Panel::spotAt (ui::Point<float> p) const
{
    if (helpSpot >= 0 && contains (helpBoxRect(), p))
        return spot (Spot::helpBox, -1, helpSpot);
    if (contains (helpButtonRect(), p))
        return spot (Spot::helpButton, -1, 0);
    if (contains (downloadRect(), p))
        return spot (Spot::download, -1, -1);
    if (contains (formatsRect(), p))
        return spot (Spot::formats, -1, -1);
    if (contains (eqButtonRect(), p))
        return spot (Spot::eqButton, -1, -1);
    if (const auto s = eqHandleAt (*this, p); s.kind != Spot::nothing)
        return s;
    return p.x < leftAreaWidth ? leftAreaSpotAt (*this, p) : rightAreaSpotAt (*this, p);
}

int Panel::micBodyAt (ui::Point<float> p) const
{
    const auto s = laidOutSetup();
    const int first = s.micA.distance > s.micB.distance ? 0 : 1; // the farther one; B on a tie
    for (const int mic : { first, 1 - first })
    {
        if (! micOn (mic))
            continue;
        const auto at = micPosition (mic);
        const float length = micDistanceFraction (mic) * 70.0f + 30.0f;
        const float bodyWidth = 36.0f * length / 96.0f;
        const float tilt = micTilt (mic);
        const float dx = p.x - at.x, dy = p.y - at.y;
        // The pointer turned back about the microphone's tip, as if it stood upright.
        const ui::Point<float> upright { at.x + dx * std::cos (tilt) + dy * std::sin (tilt),
                                         at.y + dy * std::cos (tilt) - dx * std::sin (tilt) };
        const ui::Rectangle<float> body { at.x - bodyWidth / 2.0f - 4.0f, at.y - 0.94f * length - 4.0f,
                                          bodyWidth + 8.0f, length + 8.0f };
        if (contains (body, upright) || std::hypot (dx, dy) < 9.0f)
            return mic;
    }
    return -1;
}
}
