#include "panel/Panel.h"

#include "panel/PaintColours.h"
#include "panel/PanelPaintParts.h"
#include "panel/UiLook.h"

#include <algorithm>

// The whole panel, back to front.
namespace vantor
{
namespace
{
constexpr float frameX = 473.0f;

// The widest microphone label: microphone B's preview stands left of its labels.
float widestMicLabel()
{
    float widest = 0.0f;
    for (const auto& label : currentCatalogue().micLabels)
        widest = std::max (widest, ui::look().measure (label, 13.0f, 0.06f));
    return widest;
}

// The model row under the pointer, else the one last hovered while its fade lasts,
// as a large picture beside its column.
void paintMicPreview (const Panel& panel, ui::Graphics& g)
{
    if (! (panel.rowHover > 0.0f) || panel.selectedLook() == nullptr)
        return;
    const bool overRow = panel.hover.kind == Spot::modelRow;
    const int mic = overRow ? panel.hover.index : panel.rowHovered.mic;
    const int row = overRow ? panel.hover.sub : panel.rowHovered.row;
    const auto& ids = currentMicIds();
    if ((mic != 0 && mic != 1) || row < 0 || row >= (int) ids.size())
        return;

    const auto& look = ui::look();
    const float s = paint::smoothstep (panel.rowHover);
    const float h = 108.0f * s + 12.0f, w = 36.0f * h / 96.0f;
    const float right = mic == 0 ? 470.0f : (float) panel.width - 38.0f - widestMicLabel();
    const float centred = 18.0f * (float) row + 31.0f - h / 2.0f;
    const float top = centred < 6.0f ? 6.0f : std::min (centred, (float) panel.bandTop() - 6.0f - h);
    const ui::Rectangle<float> box { right - w, top, w, h };
    const float pivotX = box.x + w / 2.0f, pivotY = box.y + h / 2.0f;

    const auto& id = ids[(std::size_t) row];
    const auto colour = id == panelpaint::micModel (panel, mic) ? panelpaint::micColour (mic) : look.text;
    g.drawIcon (id + "-solid", paint::alphaTimes (look.nearBlack, s), box, 0.0f, pivotX, pivotY);
    g.drawIcon (id, paint::alphaTimes (colour, s), box, 0.0f, pivotX, pivotY);
}

void paintHelpButton (const Panel& panel, ui::Graphics& g)
{
    const auto& look = ui::look();
    const ui::Rectangle<float> box { 8.5f, (float) panel.bandTop() + 3.5f, 17.0f, 17.0f };
    const bool shown = panel.helpSpot == 0;
    const auto colour = paint::hovered (look.orange, shown || panel.hover.kind == Spot::helpButton);
    g.setColour (look.dark);
    g.fillEllipse (box);
    g.setColour (colour);
    if (shown && panel.helpPinned)
        g.drawEllipse ({ box.x + 0.3f, box.y + 0.3f, box.w - 0.6f, box.h - 0.6f }, 1.8f);
    else
        g.drawEllipse (box, 1.3f);
    g.drawText ("?", 13.0f, ui::justify::centred, box, 0.0f);
}
}

void Panel::paint (ui::Graphics& g) const
{
    const int y0 = bandTop(), below = contentHeight();
    const bool upperShows = g.clipIntersects ({ 0, 0, width, y0 })
                            || g.clipIntersects ({ 0, below, width, height - below });
    if (upperShows)
        panelpaint::paintLeftColumn (*this, g);

    g.setColour (ui::look().violet12);
    g.fillRect ({ frameX, 0.0f, 1.0f, (float) y0 });
    if (height > below)
        g.fillRect ({ frameX, (float) below, 1.0f, (float) (height - below) });

    if (upperShows)
        paintCabinetView (g);
    paintResponse (g);

    paintMicPreview (*this, g);
    paintHelpButton (*this, g);
    if (helpSpot >= 0)
        panelpaint::paintHelpBox (*this, g);
}
}
