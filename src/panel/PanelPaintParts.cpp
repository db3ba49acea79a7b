#include "panel/PanelPaintParts.h"

#include "panel/UiLook.h"

namespace vantor::panelpaint
{
std::uint32_t micColour (int mic)
{
    return mic == 1 ? ui::look().lilac : ui::look().orange;
}

std::string micModel (const Panel& panel, int mic)
{
    const auto& model = mic == 1 ? panel.setup.micB.model : panel.setup.micA.model;
    if (! model.empty())
        return model;
    const auto* look = panel.selectedLook();
    return look != nullptr ? look->defaultMic : std::string();
}

int currentBack (const Panel& panel)
{
    if (panel.setup.back >= 0)
        return panel.setup.back;
    const auto* look = panel.selectedLook();
    return look != nullptr ? ownBack (look->name) : -1;
}

void drawLabel (ui::Graphics& g, std::uint32_t colour, const std::string& text, float tracking,
                int justification, ui::Rectangle<float> area, float size)
{
    g.setColour (colour);
    g.drawText (text, size, justification, area, tracking);
}
}
