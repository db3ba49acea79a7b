/*
 * Paints the selected cabinet's view from back to front: microphone columns first, then drivers,
 * marks and microphones cut to the view frame, and last the buttons, free of that clip. With no
 * cabinet selected, a prompt is all that is drawn. The local helpers get a const Panel and read
 * geometry, hover and drag state from it, so a change in any of these shows at the next paint.
 */
#include "panel/Panel.h"

#include "panel/CabinetDrawing.h"
#include "panel/PaintColours.h"
#include "panel/PanelDrawing.h"
#include "panel/PanelPaintParts.h"
#include "panel/UiLook.h"

#include <algorithm>
#include <cmath>

// The right-hand area above the band: the microphone columns, the selected cabinet
// magnified around its first driver with everything placed on it, and the buttons.
namespace vantor
{
namespace
{
using paint::withAlphaByte;
using panelpaint::circleBox;

constexpr float viewLeft = 596.0f;
constexpr std::uint32_t placeGreen = 0xff3fae6a, placeRed = 0xffd5455a;

void paintDrivers (const Panel& panel, ui::Graphics& g, const CabLook& look)
{
    const auto& palette = ui::look();
    const auto c = panel.viewCentre();
    const float s = panel.viewScale();
    // Turns cabinet units into pixels so that one driver radius spans s. With s = 80 and a radius
    // of 0.1, u is 800, and a driver 0.2 to the right of the first lands 160 px right of the
    // centre. A radius of zero or less gives 0 instead of a division by zero and puts the other
    // drivers at the centre.
    const float u = look.driverRadius > 0.0f ? s / look.driverRadius : 0.0f;

    g.setColour (withAlphaByte (palette.violet, 0x40));
    // Driver 0 is the origin and is painted last, in detail. Starting at 1 also keeps drivers[0]
    // from being read when the list is empty.
    for (std::size_t i = 1; i < look.drivers.size(); ++i)
    {
        const float dx = look.drivers[i].first - look.drivers[0].first;
        const float dy = look.drivers[i].second - look.drivers[0].second;
        g.drawEllipse (circleBox ({ c.x + u * dx, c.y - u * dy }, 2.0f * s), 1.0f);
    }

    if (look.hasHorn)
    {
        const auto setup = panel.laidOutSetup();
        const auto inset = panel.hornInsetRect();
        drawHorn (g, setup.micA.horn ? withAlphaByte (palette.lilac, 0xcc) : withAlphaByte (palette.dimmerText, 0x59),
                  { inset.x + inset.w / 2.0f, inset.y + inset.h / 2.0f }, inset.w / 0.12f);
        const auto row = panel.hornChipsRect();
        panelpaint::drawLabel (g, palette.dimmerText, "HORN", 0.08f, ui::justify::centredRight,
                               { row.x, row.y, row.w, 14.0f });
        const float db = setup.micA.hornDb;
        // The thresholds lie midway between the labelled levels, so the nearest chip lights: -7 dB
        // is not below -9 but is below -3, which picks 2, the "-6" chip. A horn that is off lights
        // "OFF" whatever its level.
        const int active = ! setup.micA.horn ? 0 : db < -9.0f ? 1 : db < -3.0f ? 2 : 3;
        static const char* const labels[] { "OFF", "-12", "-6", "0" };
        for (int i = 0; i < 4; ++i)
        {
            const bool isHovered = panel.hover == Spot { Spot::hornChip, -1, i };
            const auto colour = i == active ? paint::hovered (palette.orange, isHovered)
                                : isHovered ? palette.text
                                            : palette.dimText;
            panelpaint::drawLabel (g, colour, labels[i], 0.06f, ui::justify::centred, panel.hornChipRect (i));
        }
    }

    // The first driver: surround, cone, its rings and the dust cap.
    g.setColour (palette.dark);
    // The larger disc goes first, so that a dark rim of it stays visible around the cone.
    g.fillEllipse (circleBox (c, 2.12f * s));
    g.setGradient ({ palette.nearBlack, c.x, c.y, palette.darkest, c.x + s, c.y, true });
    g.fillEllipse (circleBox (c, 2.0f * s));
    g.setColour (withAlphaByte (palette.violet, 0xcc));
    g.drawEllipse (circleBox (c, 2.0f * s), 1.2f);
    g.setColour (withAlphaByte (palette.violet, 0x2e));
    for (const float r : { 0.45f, 0.7f, 0.88f })
        g.drawEllipse (circleBox (c, 2.0f * r * s), 0.8f);
    g.setColour (paint::brighter (palette.dark, 0.15f));
    g.fillEllipse (circleBox (c, 0.5f * s));
    g.setColour (withAlphaByte (palette.violet, 0x99));
    g.drawEllipse (circleBox (c, 0.5f * s), 1.0f);
}

// Places a search found, green where the pair cancels little and red from 60 below.
void paintMarks (const Panel& panel, ui::Graphics& g)
{
    // Written as a negation so that a NaN alpha draws nothing either.
    if (! (panel.marksAlpha > 0.0f))
        return;
    const float alpha = std::min (panel.marksAlpha, 1.0f);
    for (const auto& mark : panel.marks)
    {
        const auto p = panel.pointForPosition (mark.x, mark.y);
        if (! panelpaint::isFinite (p) || ! std::isfinite (mark.score))
            continue;
        const auto box = circleBox (p, 12.0f);
        // A score of -15 gives 0.25, a quarter of the way to red; a positive score clamps to plain
        // green.
        const float t = std::clamp (-mark.score / 60.0f, 0.0f, 1.0f);
        g.setColour (paint::alphaTimes (paint::interpolated (placeGreen, placeRed, t), 0.85f * alpha));
        g.fillEllipse (box);
        g.setColour (paint::withAlpha (0xff000000, 0.5f * alpha));
        g.drawEllipse (box, 1.0f);
    }
}

void paintBlendBar (const Panel& panel, ui::Graphics& g)
{
    const auto& palette = ui::look();
    const auto setup = panel.laidOutSetup();
    const float yb = (float) panel.bandTop() - 18.0f;
    // The track runs from 614 to width - 140: at a width of 1100 it is 346 long and ends at 960.
    // The end dots keep a gap of 4 px from it, so the right one starts at 964.
    const float length = (float) (panel.width - 754);
    // With either microphone off, the dots and the thumb dim while the track keeps its colour.
    const float k = setup.micAOn && setup.micBOn ? 1.0f : 0.45f;
    const auto a = panelpaint::micColour (0), b = panelpaint::micColour (1);

    g.setColour (palette.violet24);
    g.fillRoundedRect ({ 614.0f, yb + 2.0f, length, 2.0f }, 1.0f);
    g.setColour (paint::alphaTimes (a, 0.8f * k));
    g.fillEllipse ({ 606.0f, yb + 1.0f, 4.0f, 4.0f });
    g.setColour (paint::alphaTimes (b, 0.8f * k));
    g.fillEllipse ({ 618.0f + length, yb + 1.0f, 4.0f, 4.0f });

    const bool active = panel.dragMode == Panel::dragBlend || panel.hover.kind == Spot::blendBar;
    const auto thumb = paint::interpolated (a, b, std::clamp (setup.blend, 0.0f, 1.0f));
    g.setColour (paint::alphaTimes (paint::hovered (thumb, active), k));
    g.fillRoundedRect ({ panel.blendThumbX() - 3.0f, yb - 4.0f, 6.0f, 14.0f }, 2.0f);
}

void paintFindButton (const Panel& panel, ui::Graphics& g)
{
    const auto r = panel.findButtonRect();
    if (ui::isEmpty (r))
        return;
    const auto& palette = ui::look();
    const ui::Rectangle<float> box { (float) r.x + 0.5f, (float) r.y + 0.5f, (float) r.w - 1.0f, (float) r.h - 1.0f };
    const auto colour = paint::hovered (palette.orange, panel.marksHold || panel.hover.kind == Spot::findPlace);
    g.setColour (palette.dark);
    g.fillRoundedRect (box, 4.0f);
    g.setColour (colour);
    g.drawRoundedRect (box, 4.0f, panel.marksHold ? 1.6f : 1.2f);

    const char* const label = "FIND BEST POSITION";
    // One line needs 14 px to spare: a label 120 px wide wants a box of 134, which is a button 135
    // wide. Anything narrower gets two lines of 15 px, centred as one block.
    if (palette.measure (label, 13.0f, 0.06f) + 14.0f <= box.w)
    {
        g.drawText (label, 13.0f, ui::justify::centred, box, 0.06f);
        return;
    }
    const float top = box.y + (box.h - 30.0f) / 2.0f;
    g.drawText ("FIND BEST", 13.0f, ui::justify::centred, { box.x, top, box.w, 15.0f }, 0.06f);
    g.drawText ("POSITION", 13.0f, ui::justify::centred, { box.x, top + 15.0f, box.w, 15.0f }, 0.06f);
}
}

void Panel::paintCabinetView (ui::Graphics& g) const
{
    const auto& palette = ui::look();
    const int y0 = bandTop();
    const auto* look = selectedLook();
    if (look == nullptr)
    {
        panelpaint::drawLabel (g, palette.dimmerText, "CHOOSE A CABINET", 0.08f, ui::justify::centred,
                               { 480.0f, 0.0f, (float) (width - 480), (float) y0 });
        return;
    }

    drawMicColumn (g, 0);
    drawMicColumn (g, 1);

    // Without this pair of save and restore, the buttons below would be cut to the view frame too.
    g.saveState();
    const auto view = viewFrameRect();
    g.clip (view);
    g.setColour (palette.darkest);
    g.fillRoundedRect (panelpaint::toFloat (view), 4.0f);
    // Later calls paint over earlier ones, so the microphones must follow the drivers and the
    // marks to stay visible on top.
    paintDrivers (*this, g, *look);
    paintMarks (*this, g);
    panelpaint::paintSpeakerRow (*this, g);
    paintBlendBar (*this, g);
    panelpaint::paintMicrophones (*this, g);
    panelpaint::paintDistanceTags (*this, g);
    panelpaint::paintMicControls (*this, g);
    panelpaint::paintPositionPreview (*this, g);
    g.restoreState();

    paintFindButton (*this, g);
    if (currentCatalogue().extraRow)
        drawTextButton (g, "VELK", pairButtonRect(), false, hover.kind == Spot::pairButton);
    if (showDefault)
        drawTextButton (g, confirmPending ? "SURE?" : "DEFAULT", defaultRect(), confirmPending,
                        hover.kind == Spot::defaults);
    if (onClose)
        drawTextButton (g, "CLOSE", closeRect(), false, hover.kind == Spot::close);
}
}
