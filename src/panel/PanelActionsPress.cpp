#include "panel/Panel.h"

#include <cmath>

// What a press on each element of the panel does.
namespace vantor
{
namespace
{
struct PositionChip
{
    float x;
    float distance; // metres
    float angle;    // degrees
};

constexpr PositionChip positionChips[] = { { 0.0f, 0.05f, 0.0f },   // CAP
                                           { 0.8f, 0.04f, 0.0f },   // EDGE
                                           { 0.5f, 0.05f, 35.0f } }; // OFF

constexpr float hornChipDb[] = { 0.0f, -12.0f, -6.0f, 0.0f }; // chip 0 switches the horn off

// Switching B on next to A would put two microphones on one spot, which combs
// badly: B starts 0.7 driver radii to A's right instead.
void switchOn (Panel::Setup& s, int mic)
{
    if (mic != 1)
    {
        s.micAOn = true;
        return;
    }
    if (s.micBOn)
        return;
    s.micBOn = true;
    if (std::hypot (s.micB.x - s.micA.x, s.micB.y - s.micA.y) < 0.4f)
    {
        s.micB.x = std::min (s.micA.x + 0.7f, 1.05f);
        s.micB.y = 0.0f;
    }
}

// The chip's place on the microphone's side of the driver; a microphone near the
// centre takes the side away from its partner.
void applyPositionChip (Panel::Setup& s, int mic, const PositionChip& chip)
{
    auto& m = s.mic (mic);
    const auto& other = s.mic (1 - mic);
    const bool otherOn = mic == 0 ? s.micBOn : s.micAOn;
    float side = 1.0f;
    if (std::abs (m.x) > 0.05f)
        side = m.x > 0.0f ? 1.0f : -1.0f;
    else if (otherOn && other.x > 0.0f)
        side = -1.0f;
    m.x = side * chip.x;
    m.y = 0.0f;
    m.distance = chip.distance;
    m.angle = chip.angle;
}

// A click on the model a microphone already uses switches it off while the other
// one still sounds; otherwise it picks that model and switches it on.
void applyModelRow (Panel& panel, int mic, int row)
{
    const auto& ids = currentMicIds();
    if (row < 0 || row >= (int) ids.size())
        return;
    auto& s = panel.setup;
    auto& m = s.mic (mic);
    const auto* look = panel.selectedLook();
    const std::string current = m.model.empty() && look != nullptr ? look->defaultMic : m.model;
    if (s.micAOn && s.micBOn && ids[(std::size_t) row] == current)
    {
        (mic == 1 ? s.micBOn : s.micAOn) = false;
        return;
    }
    switchOn (s, mic);
    m.model = ids[(std::size_t) row];
}

// DEFAULT asks first: the first press arms it, a second one within 3 s resets.
void pressDefault (Panel& panel)
{
    if (! panel.confirmPending)
    {
        panel.confirmPending = true;
        panel.confirmUntil = panel.clock + 3.0;
        panel.requestRepaint();
        return;
    }
    panel.confirmPending = false;
    panel.requestRepaint();
    panel.setup = Panel::Setup {};
    if (const auto* look = panel.selectedLook())
    {
        panel.setup.micA.model = look->defaultMic;
        panel.setup.micA.horn = look->hornOnByDefault;
    }
    panel.notifyChange();
}

// Both microphones on one spot at right angles to each other: a placement that
// needs no place search, so it goes out through its own hook.
void placePair (Panel& panel)
{
    auto& s = panel.setup;
    const float x = s.micA.x < 0.0f ? -0.25f : 0.25f;
    for (auto* m : { &s.micA, &s.micB })
    {
        m->model = "sm57";
        m->x = x;
        m->y = 0.0f;
        m->distance = 0.02f;
    }
    s.micA.angle = 0.0f;
    s.micB.angle = 45.0f;
    s.shift = 0.0f;
    s.blend = 0.5f;
    s.align = true;
    s.invert = false;
    s.micAOn = s.micBOn = true;
    panel.requestRepaint();
    if (auto& hook = panel.onSetupPlaced ? panel.onSetupPlaced : panel.onSetup)
        hook (panel.selected, s);
}

void pressHelpButton (Panel& panel, int section)
{
    if (panel.helpPinned && panel.helpSpot == section)
    {
        panel.helpSpot = -1;
        panel.helpPinned = panel.helpHover = false;
        panel.requestRepaint();
        panel.helpClosed = true; // stays shut until the pointer leaves the button and box
        return;
    }
    panel.helpSpot = section;
    panel.helpPinned = true;
    panel.helpClosed = false;
    panel.requestRepaint();
}

void startDrag (Panel& panel, Panel::DragMode mode, int mic, ui::Point<float> p)
{
    panel.dragMode = mode;
    panel.dragMic = mic;
    panel.dragging = true;
    panel.dragTo (p); // the first preview leaves with the press
}

bool inside (ui::Rectangle<int> r, ui::Point<float> p)
{
    return ! ui::isEmpty (r) && ui::contains (r, p);
}
}

Panel::Setup Panel::setupForCabinet (int oldLook, int newLook, Setup s)
{
    const auto* before = lookAt (oldLook);
    const auto* after = lookAt (newLook);
    // The back and the speaker stay what the user heard, even where the new box's
    // own differ.
    if (before != nullptr && s.back == -1)
        s.back = ownBack (before->name);
    if (before != nullptr && s.speaker == -1)
        s.speaker = defaultSpeakerIndex (oldLook);
    if (after == nullptr)
        return s;
    if (before == nullptr || before->hornOnByDefault != after->hornOnByDefault)
        s.micA.horn = after->hornOnByDefault;
    if (s.micA.model.empty())
        s.micA.model = after->defaultMic;
    return s;
}

void Panel::press (ui::Point<float> p, bool popup)
{
    // A new action ends whatever the last one left open: the wheel's last step and a
    // drag whose release never arrived are delivered first.
    settleWheel();
    endDrag();

    if (confirmPending && ! inside (defaultRect(), p))
    {
        confirmPending = false;
        requestRepaint();
    }

    if (popup)
    {
        const auto band = bandRect();
        const bool inBandArea = p.x >= 0.0f && p.x < (float) width && p.y >= (float) band.y
                                && p.y < (float) (band.y + band.h);
        if (selected >= 0 && onEqMenu && inBandArea)
            onEqMenu();
        return;
    }

    const auto s = spotAt (p);
    if (helpSpot >= 0 && s.kind != Spot::helpButton && s.kind != Spot::helpBox)
    {
        helpSpot = -1;
        helpPinned = helpHover = false;
        requestRepaint();
    }

    const int m = s.index, j = s.sub;
    auto& eq = setup.eq;
    switch (s.kind)
    {
        case Spot::download:
            if (onDownload)
                onDownload();
            break;
        case Spot::formats:
            if (onFormats)
                onFormats();
            break;
        case Spot::backTab:
            setup.back = backForTab (j);
            notifyChange();
            break;
        case Spot::speakerChip:
            setup.speaker = j;
            notifyChange();
            break;
        case Spot::coneChip:
            setup.cone = ! setup.cone;
            notifyChange();
            break;
        case Spot::wallTab:
            setup.wall = ! setup.wall;
            notifyChange();
            break;
        case Spot::roomChip:
            setup.room = j;
            notifyChange();
            break;
        case Spot::tile:
            if (j == selected)
                break;
            setup = setupForCabinet (selected, j, setup);
            selected = j;
            notifyChange();
            break;
        case Spot::tileHorn:
            setup.micA.horn = ! setup.micA.horn;
            notifyChange();
            break;
        case Spot::hornChip:
            if (j < 0 || j > 3)
                break;
            setup.micA.horn = j > 0;
            if (j > 0)
                setup.micA.hornDb = hornChipDb[j];
            notifyChange();
            break;
        case Spot::distanceSlider:
        {
            switchOn (setup, m);
            const auto o = distanceSliderOrigin (m);
            sliderTrack = { o.x, o.y, 6.0f, 80.0f };
            startDrag (*this, dragDistance, m, p);
            break;
        }
        case Spot::positionChip:
            if (j < 0 || j > 2)
                break;
            switchOn (setup, m);
            applyPositionChip (setup, m, positionChips[j]);
            notifyChange();
            break;
        case Spot::modelRow:
            applyModelRow (*this, m, j);
            notifyChange();
            break;
        case Spot::angleHandle:
            switchOn (setup, m);
            startDrag (*this, dragAngle, m, p);
            break;
        case Spot::shiftSlider:
            switchOn (setup, 1);
            startDrag (*this, dragShift, 1, p);
            break;
        case Spot::micBody:
        {
            // The first update comes with the first drag event: a press alone moves nothing.
            const auto at = micPosition (m);
            dragOffset = { at.x - p.x, at.y - p.y };
            moved = false;
            dragMode = dragPosition;
            dragMic = m;
            dragging = true;
            requestRepaint();
            break;
        }
        case Spot::close:
            if (onClose)
                onClose();
            break;
        case Spot::defaults:
            pressDefault (*this);
            break;
        case Spot::findPlace:
            if (onFindPlace)
                onFindPlace (selected, setup);
            break;
        case Spot::pairButton:
            placePair (*this);
            break;
        case Spot::align:
            setup.align = ! setup.align;
            notifyChange();
            break;
        case Spot::invert:
            setup.invert = ! setup.invert;
            notifyChange();
            break;
        case Spot::blendBar:
            startDrag (*this, dragBlend, dragMic, p);
            break;
        case Spot::helpButton:
            pressHelpButton (*this, j);
            break;
        case Spot::helpBox:
            helpPinned = true;
            requestRepaint();
            break;
        case Spot::eqButton:
            eq.on = ! eq.on;
            notifyChange();
            break;
        case Spot::filter:
            eqDrag = j;
            dragOffset = { filterLineX (j) - p.x, 0.0f };
            pressY = p.y;
            pressSlope = j == 0 ? eq.highPassSlope : eq.lowPassSlope;
            startDrag (*this, dragFilter, dragMic, p);
            break;
        case Spot::bell:
        {
            eqDrag = j;
            const auto handle = bellHandle (j);
            dragOffset = { handle.x - p.x, handle.y - p.y };
            startDrag (*this, dragBell, dragMic, p);
            break;
        }
        default:
            break;
    }
}
}
