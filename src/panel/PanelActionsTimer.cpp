#include "panel/Panel.h"

#include <algorithm>
#include <cmath>

// The panel's clock: hover fades, held controls and help, the DEFAULT confirmation,
// the found-place marks and the wheel's settle time all move on one tick at a time.
namespace vantor
{
namespace
{
constexpr double longestStep = 0.05;  // a stalled timer advances the animations this far at most
constexpr double marksHoldSeconds = 1.5;
constexpr float rowFadeSeconds = 0.15f;
constexpr float tabFadeSeconds = 0.12f;
constexpr float bandFadeSeconds = 0.25f;

// Moves `amount` towards `target` by `step` without passing it.
float approach (float amount, float target, float step)
{
    return amount < target ? std::min (target, amount + step) : std::max (target, amount - step);
}

void fadeMarks (Panel& panel, double now)
{
    if (! (panel.marksAlpha > 0.0f) || panel.marksHold)
        return;
    if (panel.marksFadeStart < 0.0)
        panel.marksFadeStart = now;
    const double elapsed = now - panel.marksFadeStart;
    if (elapsed < marksHoldSeconds)
        return;
    panel.marksAlpha = (float) (1.0 - (elapsed - marksHoldSeconds));
    if (panel.marksAlpha <= 0.0f)
    {
        panel.marksAlpha = 0.0f;
        panel.marks.clear();
    }
    panel.requestRepaint();
}

void fadeRowHover (Panel& panel, float dt)
{
    const bool onRow = panel.hover.kind == Spot::modelRow;
    if (onRow)
        panel.rowHovered = { panel.hover.index, panel.hover.sub };
    const float target = onRow ? 1.0f : 0.0f;
    if (panel.rowHover == target)
        return;
    panel.rowHover = approach (panel.rowHover, target, dt / rowFadeSeconds);
    panel.requestRepaint();
}

void fadeTabHover (Panel& panel, float dt)
{
    const auto& s = panel.hover;
    const bool onTab = panel.selected >= 0
                       && ((s.kind == Spot::backTab && s.sub >= 0) || s.kind == Spot::wallTab);
    if (onTab)
        panel.tabHovered = s.kind == Spot::wallTab ? backTabCount() : s.sub;
    const float before = panel.tabHover;
    panel.tabHover = approach (before, onTab ? 1.0f : 0.0f, dt / tabFadeSeconds);
    if (panel.tabHover != before)
        panel.requestRepaint();
}

void holdMicControls (Panel& panel, float dt)
{
    if (panel.focusMic < 0 || panel.micInfoHover || panel.dragging)
        return;
    panel.micHold -= dt;
    if (panel.micHold <= 0.0f)
    {
        panel.focusMic = -1;
        panel.requestRepaint();
    }
}

void fadeBand (Panel& panel, float dt)
{
    if ((panel.inBand && panel.bandHover < 1.0f) || (! panel.inBand && panel.bandHover > 0.0f))
    {
        panel.bandHover = approach (panel.bandHover, panel.inBand ? 1.0f : 0.0f, dt / bandFadeSeconds);
        panel.repaintBand();
    }
}

void holdHelp (Panel& panel, float dt)
{
    if (panel.helpSpot < 0 || panel.helpPinned || panel.helpHover)
        return;
    panel.helpHold -= dt;
    if (panel.helpHold <= 0.0f)
    {
        panel.helpSpot = -1;
        panel.helpPinned = panel.helpHover = false;
        panel.requestRepaint();
    }
}
}

void Panel::tick (double now)
{
    const float dt = clock == 0.0 ? 0.0f : (float) std::clamp (now - clock, 0.0, longestStep);
    clock = now;

    if (confirmPending && now >= confirmUntil)
    {
        confirmPending = false;
        requestRepaint();
    }
    fadeMarks (*this, now);
    fadeRowHover (*this, dt);
    fadeTabHover (*this, dt);
    holdMicControls (*this, dt);
    fadeBand (*this, dt);
    holdHelp (*this, dt);
    if (wheelCommitAt > 0.0 && clock >= wheelCommitAt)
        settleWheel();
}

void Panel::markPlace (float x, float y, float score)
{
    if (! std::isfinite (x) || ! std::isfinite (y) || ! std::isfinite (score))
        return;
    if (! marksHold)
    {
        marks.clear(); // a new search starts a new set
        marksHold = true;
    }
    marksAlpha = 1.0f;
    const auto same = std::find_if (marks.begin(), marks.end(), [&] (const Mark& m)
    {
        return std::abs (x - m.x) < 0.001f && std::abs (y - m.y) < 0.001f;
    });
    if (same != marks.end())
        same->score = std::max (same->score, score);
    else
        marks.push_back ({ x, y, score });
    requestRepaint();
}
}
