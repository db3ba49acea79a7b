#include "panel/PanelDrawing.h"

#include "panel/PaintColours.h"
#include "panel/PanelPaintParts.h"
#include "panel/UiLook.h"

#include <algorithm>
#include <numbers>

// The back tabs over the tiles: a pictogram per back, the box's own back marked with
// a dot, and the tab under the pointer magnified with its name.
namespace vantor
{
namespace
{
using paint::withAlphaByte;

constexpr int closedBack = 0, portedBack = 1, openBack = 2, halfBack = 3;
constexpr float stripRight = 472.0f; // a magnified tab stays within x 1..472
const char* const backNames[] { "CLOSED", "PORTED", "OPEN", "HALF" };

void line (ui::Graphics& g, float x1, float y1, float x2, float y2, float thickness)
{
    g.drawLine (x1, y1, x2, y2, thickness);
}

// The arcs of an open or half-open back, opening to the right.
void backArc (ui::Graphics& g, float x, float y, float radius)
{
    constexpr float quarter = std::numbers::pi_v<float> / 2.0f;
    ui::Path arc;
    arc.addArc (x, y, radius, radius, quarter - 0.7f, quarter + 0.7f);
    g.strokePath (arc, { 1.2f });
}

// The pictogram box inside a tab's rectangle: centred across it, 9 px from the top.
ui::Rectangle<float> pictogramBox (ui::Rectangle<float> tab, float width)
{
    return { tab.x + (tab.w - width) / 2.0f, 9.0f, width, 34.0f };
}

constexpr float backPictogramWidth = 56.0f, wallPictogramWidth = 12.0f;

// The magnified tab: the one under the pointer, else the one last hovered while its
// fade lasts; -1 none. The wall tab is number backTabCount().
int magnifiedTab (const Panel& panel)
{
    if (! (panel.tabHover > 0.0f))
        return -1;
    const int n = backTabCount();
    const int tab = panel.hover.kind == Spot::backTab ? panel.hover.sub
                    : panel.hover.kind == Spot::wallTab ? n
                                                         : panel.tabHovered;
    const bool exists = (tab >= 0 && tab < n) || (tab == n && ! ui::isEmpty (wallTabRect()));
    return exists ? tab : -1;
}

void paintMagnifiedTab (const Panel& panel, ui::Graphics& g, int tab)
{
    const auto& look = ui::look();
    const bool wall = tab == backTabCount();
    const auto rect = wall ? wallTabRect() : backTabRect (tab);
    const float s = paint::smoothstep (panel.tabHover);
    const float k = 1.0f + 0.4f * s;
    const float w = (wall ? wallPictogramWidth : backPictogramWidth) * k, h = 34.0f * k;
    float x = rect.x + (rect.w - w) / 2.0f, y = rect.y + (rect.h - h) / 2.0f;
    x += std::max (0.0f, 1.0f - x);
    x -= std::max (0.0f, x + w - stripRight);
    y += std::max (0.0f, 1.0f - y);
    const ui::Rectangle<float> box { x, y, w, h };

    const int back = wall ? -1 : backForTab (tab);
    const std::string label = wall ? "WALL" : back >= 0 && back <= halfBack ? backNames[back] : "";
    const float pillWidth = look.measure (label, 13.0f, 0.06f) + 12.0f;
    const float centred = x + w / 2.0f - pillWidth / 2.0f;
    const ui::Rectangle<float> pill { centred < 1.0f ? 1.0f : std::min (centred, stripRight - pillWidth),
                                      y + h + 2.0f, pillWidth, 18.0f };

    g.setColour (look.nearBlack);
    g.fillRoundedRect ({ x - 4.0f, y - 3.0f, w + 8.0f, h + 6.0f }, 4.0f);
    g.setColour (paint::alphaTimes (look.nearBlack, s));
    g.fillRoundedRect (pill, 3.0f);
    if (wall)
        drawWallTab (panel, g, box);
    else
        drawBackTab (panel, g, tab, box);
    const bool current = wall ? panel.setup.wall : back == panelpaint::currentBack (panel);
    panelpaint::drawLabel (g, paint::alphaTimes (current ? look.orange : look.text, s), label, 0.06f,
                           ui::justify::centred, pill);
}
}

void drawBackTab (const Panel& panel, ui::Graphics& g, int tab, ui::Rectangle<float> box)
{
    const auto& look = ui::look();
    const int back = backForTab (tab);
    const bool isHovered = panel.hover == Spot { Spot::backTab, -1, tab };
    g.setColour (back == panelpaint::currentBack (panel) ? look.orange
                                                         : withAlphaByte (look.violet, isHovered ? 0xf2 : 0x99));

    const float x0 = box.x, x1 = box.x + box.w, y0 = box.y, y1 = box.y + box.h, h = box.h;
    const float d = std::min (1.6f * h, box.w);
    line (g, x0, y0, x1, y0, 1.2f);
    line (g, x0, y1, x1, y1, 1.2f);

    if (back == portedBack)
    {
        // The front with the port's mouth cut out of it, and the port's tube.
        const float upper = y1 - 0.3f * h, lower = y1 - 0.12f * h;
        line (g, x0, y0, x0, upper, 1.8f);
        line (g, x0, lower, x0, y1, 1.8f);
        line (g, x0, upper, x0 + 0.45f * d, upper, 1.2f);
        line (g, x0, lower, x0 + 0.45f * d, lower, 1.2f);
    }
    else
        line (g, x0, y0, x0, y1, 1.8f);

    if (back == openBack)
    {
        line (g, x1, y0, x1, y0 + 0.22f * h, 1.2f);
        backArc (g, x1 - 1.0f, y0 + 0.62f * h, 4.0f);
        backArc (g, x1 - 1.0f, y0 + 0.62f * h, 7.5f);
    }
    else if (back == halfBack)
    {
        line (g, x1, y0, x1, y0 + 0.5f * h, 1.2f);
        backArc (g, x1 - 1.0f, y0 + 0.78f * h, 4.0f);
    }
    else
        line (g, x1, y0, x1, y1, 1.2f);

    const float c = y0 + (back == portedBack ? 0.4f : 0.5f) * h;
    ui::Path speaker;
    speaker.moveTo (x0, c - 0.27f * h);
    speaker.lineTo (x0 + 0.22f * d, c - 0.09f * h);
    speaker.lineTo (x0 + 0.22f * d, c + 0.09f * h);
    speaker.lineTo (x0, c + 0.27f * h);
    g.strokePath (speaker, { 1.2f, ui::Stroke::mitered, ui::Stroke::butt });
    g.fillRect ({ x0 + 0.22f * d, c - 0.09f * h, 0.1f * d, 0.18f * h });
}

void drawWallTab (const Panel& panel, ui::Graphics& g, ui::Rectangle<float> box)
{
    const auto& look = ui::look();
    const bool on = panel.setup.wall;
    const bool backClosed = panelpaint::currentBack (panel) == closedBack;
    if (on)
        g.setColour (backClosed ? withAlphaByte (look.orange, 0x73) : look.orange);
    else
        g.setColour (withAlphaByte (look.violet, backClosed                              ? 0x59
                                                 : panel.hover.kind == Spot::wallTab ? 0xf2
                                                                                      : 0x99));
    g.drawRoundedRect (box, 1.5f, on ? 1.5f : 1.2f);

    const float row = box.h / 6.0f;
    for (int i = 1; i <= 5; ++i)
        line (g, box.x, box.y + row * (float) i, box.x + box.w, box.y + row * (float) i, 0.9f);
    for (int r = 0; r < 6; ++r)
    {
        const float top = box.y + row * (float) r, bottom = top + row;
        // Rows 1, 3 and 5 (counted from 1) have one joint in the middle, the others two.
        if (r % 2 == 0)
            line (g, box.x + box.w / 2.0f, top, box.x + box.w / 2.0f, bottom, 0.9f);
        else
            for (const float share : { 0.25f, 0.75f })
                line (g, box.x + box.w * share, top, box.x + box.w * share, bottom, 0.9f);
    }
}

namespace panelpaint
{
void paintBackTabs (const Panel& panel, ui::Graphics& g)
{
    const auto& look = ui::look();
    const int n = backTabCount();
    const int magnified = magnifiedTab (panel);
    const int own = ownBack (panel.selectedLook()->name);
    for (int i = 0; i < n; ++i)
        if (i != magnified)
            drawBackTab (panel, g, i, pictogramBox (backTabRect (i), backPictogramWidth));
    g.setColour (look.dimText);
    for (int i = 0; i < n; ++i)
        if (backForTab (i) == own)
        {
            const auto box = pictogramBox (backTabRect (i), backPictogramWidth);
            g.fillEllipse (circleBox ({ box.x - 8.0f, 26.0f }, 4.0f));
        }
    if (const auto wall = wallTabRect(); ! ui::isEmpty (wall) && magnified != n)
        drawWallTab (panel, g, pictogramBox (wall, wallPictogramWidth));
    if (magnified >= 0)
        paintMagnifiedTab (panel, g, magnified);
}
}
}
