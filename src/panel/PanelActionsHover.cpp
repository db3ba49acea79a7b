#include "panel/Panel.h"

#include <algorithm>

// What the pointer's position shows: the hovered element, the focused microphone's
// controls, the lower band's highlight and the help box.
namespace vantor
{
namespace
{
constexpr float micControlsHold = 0.4f; // seconds the controls stay after the pointer leaves
constexpr float helpBoxHold = 0.3f;

bool showsMicControls (int kind)
{
    return kind == Spot::distanceSlider || kind == Spot::angleHandle || kind == Spot::micBody;
}

// The focused microphone's controls with some room around them: the distance
// slider and the square the microphone and its angle handle turn in.
bool inMicControlArea (const Panel& panel, int mic, ui::Point<float> p)
{
    const auto o = panel.distanceSliderOrigin (mic);
    const auto at = panel.micPosition (mic);
    const float half = panel.micLength (mic) + 14.0f;
    const float left = std::min (o.x - 12.0f, at.x - half);
    const float top = std::min (o.y - 8.0f, at.y - half);
    const float right = std::max (o.x + 18.0f, at.x + half);
    const float bottom = std::max (o.y + 88.0f, at.y + half);
    return ui::contains (ui::Rectangle<float> { left, top, right - left, bottom - top }, p);
}

void updateMicFocus (Panel& panel, ui::Point<float> p)
{
    const int before = panel.focusMic;
    if (showsMicControls (panel.hover.kind))
        panel.focusMic = panel.hover.index;

    const int f = panel.focusMic;
    if (f >= 0 && panel.micOn (f))
    {
        panel.micInfoHover = showsMicControls (panel.hover.kind) || inMicControlArea (panel, f, p);
        if (panel.micInfoHover)
            panel.micHold = micControlsHold;
    }
    else
    {
        panel.micInfoHover = false;
    }

    if (panel.focusMic != before)
        panel.requestRepaint();
}

// The help box follows the pointer over the help button and stays while the pointer
// is over the box itself; a box the user closed stays shut until the pointer has
// left both.
void updateHelp (Panel& panel)
{
    const auto& s = panel.hover;
    if (s.kind == Spot::helpBox)
    {
        panel.helpHover = ! panel.helpClosed;
        if (! panel.helpClosed)
            panel.helpHold = helpBoxHold;
    }
    else if (s.kind == Spot::helpButton)
    {
        if (panel.helpClosed)
        {
            panel.helpHover = false;
        }
        else if (panel.helpSpot == s.sub)
        {
            panel.helpHover = true;
            panel.helpHold = helpBoxHold;
        }
        else
        {
            panel.helpSpot = s.sub;
            panel.helpPinned = false;
            panel.helpHover = true;
            panel.helpHold = helpBoxHold;
            panel.requestRepaint();
        }
    }
    else
    {
        panel.helpClosed = false;
        panel.helpHover = false;
    }
}
}

void Panel::hoverAt (ui::Point<float> p, bool afterRelease)
{
    const Spot before = hover;
    hover = spotAt (p);

    if (! afterRelease)
    {
        if (hover.kind == Spot::modelRow)
            rowHovered = { hover.index, hover.sub };
        if (selected >= 0 && hover.kind == Spot::backTab && hover.sub >= 0)
            tabHovered = hover.sub;
        if (selected >= 0 && hover.kind == Spot::wallTab)
            tabHovered = backTabCount();
        const auto band = bandRect();
        inBand = p.x >= 0.0f && p.y >= (float) band.y && p.x < (float) width && p.y < (float) (band.y + band.h);
    }

    updateMicFocus (*this, p);
    updateHelp (*this);

    if (! afterRelease && ! (hover == before))
        requestRepaint();
}

void Panel::pointerLeft()
{
    hover = {};
    focusMic = -1;
    micInfoHover = inBand = helpClosed = helpHover = false;
    if (! helpPinned)
        helpSpot = -1;
    requestRepaint();
}
}
