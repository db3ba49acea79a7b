#include "panel/PanelPaintParts.h"

#include "panel/PaintColours.h"
#include "panel/PanelDrawing.h"
#include "panel/UiLook.h"

#include <algorithm>

// The speaker chips over the cabinet view (only for catalogues that list speakers):
// one voicing pictogram per speaker, the cone option last, the box's own speaker
// marked with a dot, and the chip under the pointer drawn enlarged with its name.
namespace vantor::panelpaint
{
namespace
{
// The name a chip's pictogram is drawn by: the speaker's id, or "" for the cone.
std::string glyphName (int chip)
{
    return chip < 0 ? std::string() : currentCatalogue().speakerNames[(std::size_t) chip];
}

std::string chipLabel (int chip)
{
    const auto& catalogue = currentCatalogue();
    if (chip < 0)
        return upperAscii (catalogue.coneName);
    return chip < (int) catalogue.speakerLabels.size() ? catalogue.speakerLabels[(std::size_t) chip] : std::string();
}

void paintEnlargedChip (const Panel& panel, ui::Graphics& g, int chip, int current)
{
    const auto& look = ui::look();
    const auto r = speakerChipRect (panel.width, chip);
    const auto label = chipLabel (chip);
    const float pillWidth = look.measure (label, 13.0f, 0.06f) + 12.0f;
    const float centred = r.x + 12.0f - pillWidth / 2.0f;
    const ui::Rectangle<float> pill { centred < 598.0f ? 598.0f : std::min (centred, (float) panel.width - 124.0f - pillWidth),
                                      32.8f, pillWidth, 18.0f };
    g.setColour (look.darkest);
    g.fillRoundedRect ({ r.x - 12.4f, 3.0f, 48.8f, 29.8f }, 3.0f);
    g.setColour (paint::withAlphaByte (look.darkest, 0xe6));
    g.fillRoundedRect (pill, 3.0f);
    drawVoicingGlyph (g, glyphName (chip), panel.speakerChipColour (current, chip),
                      { r.x - 8.4f, 6.0f, 40.8f, 23.8f }, 1.8f);
    drawLabel (g, look.text, label, 0.06f, ui::justify::centred, pill);
}
}

void paintSpeakerRow (const Panel& panel, ui::Graphics& g)
{
    if (! hasSpeakerChips())
        return;
    const auto& look = ui::look();
    const int own = defaultSpeakerIndex (panel.selected);
    const int current = panel.setup.speaker >= 0 ? panel.setup.speaker : own;
    const int hoveredChip = panel.hover.kind == Spot::speakerChip ? panel.hover.sub
                            : panel.hover.kind == Spot::coneChip  ? -1
                                                                  : -2;
    std::vector<int> chips;
    if (! currentCatalogue().coneName.empty())
        chips.push_back (-1);
    for (int i = 0; i < (int) currentCatalogue().speakerNames.size(); ++i)
        chips.push_back (i);

    for (const int chip : chips)
    {
        const auto r = speakerChipRect (panel.width, chip);
        if (chip != hoveredChip)
            drawVoicingGlyph (g, glyphName (chip), panel.speakerChipColour (current, chip), r, 1.4f);
        if (chip >= 0 && chip == own)
        {
            g.setColour (look.dimText);
            g.fillEllipse (circleBox ({ r.x + 12.0f, 27.5f }, 3.0f));
        }
    }
    if (std::find (chips.begin(), chips.end(), hoveredChip) != chips.end())
        paintEnlargedChip (panel, g, hoveredChip, current);
}
}
