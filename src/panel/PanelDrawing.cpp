#include "panel/PanelDrawing.h"

#include "panel/UiLook.h"

#include <algorithm>
#include <cmath>

// Framed text buttons and the speaker chips' voicing pictograms.
namespace vantor
{
namespace
{
float bump (float t, float centre, float width)
{
    const float u = (t - centre) / width;
    return std::exp (-u * u);
}

// The rising side of a parabola that starts at `from`: 0 before it.
float rise (float t, float from)
{
    const float u = std::max (0.0f, (t - from) / (1.0f - from));
    return u * u;
}
}

void drawTextButton (ui::Graphics& g, const char* text, ui::Rectangle<int> r, bool confirming, bool hovered)
{
    if (r.w <= 0 || r.h <= 0)
        return;
    const auto& look = ui::look();
    const ui::Rectangle<float> b { (float) r.x + 0.5f, (float) r.y + 1.5f, (float) std::max (0, r.w - 1),
                                   (float) std::max (0, r.h - 3) };
    g.setColour (look.dark);
    g.fillRoundedRect (b, 4.0f);
    g.setColour (confirming ? look.orange : hovered ? look.dimText : look.dimmerText);
    g.drawRoundedRect (b, 4.0f, confirming ? 1.2f : 1.0f);
    g.setColour (confirming ? look.orange : hovered ? look.text : look.dimText);
    g.drawText (text, 13.0f, ui::justify::centred, b, 0.06f);
}

float voicingShape (const std::string& name, float t)
{
    if (name == "mid")
        return 0.75f - 0.6f * bump (t, 0.5f, 0.17f);
    if (name == "bright")
        return 0.8f - 0.72f * rise (t, 0.35f);
    if (name == "dark")
        return 0.25f + 0.68f * rise (t, 0.4f);
    if (name == "snap")
        return 0.7f - 0.65f * bump (t, 0.7f, 0.08f);
    if (name == "scoop")
        return 0.15f + 0.7f * bump (t, 0.5f, 0.22f);
    return 0.5f;
}

void drawVoicingGlyph (ui::Graphics& g, const std::string& name, std::uint32_t colour,
                       ui::Rectangle<float> box, float thickness)
{
    const ui::Stroke stroke { thickness, ui::Stroke::curved, ui::Stroke::rounded };
    const auto at = [&box] (float u, float v) { return ui::Point<float> { box.x + u * box.w, box.y + v * box.h }; };
    g.setColour (colour);
    ui::Path path;
    if (! name.empty())
    {
        for (int i = 0; i <= 24; ++i)
        {
            const float t = (float) i / 24.0f;
            const auto p = at (t, voicingShape (name, t));
            i == 0 ? path.moveTo (p.x, p.y) : path.lineTo (p.x, p.y);
        }
        g.strokePath (path, stroke);
        return;
    }

    // A loudspeaker side on: the cone's rim, its sides narrowing to the right, the magnet.
    const ui::Point<float> outline[] { at (0.25f, 0.0f), at (0.25f, 1.0f), at (0.25f, 0.05f),
                                       at (0.55f, 0.36f), at (0.55f, 0.64f), at (0.25f, 0.95f) };
    path.moveTo (outline[0].x, outline[0].y);
    path.lineTo (outline[1].x, outline[1].y);
    path.moveTo (outline[2].x, outline[2].y);
    for (int i = 3; i < 6; ++i)
        path.lineTo (outline[i].x, outline[i].y);
    g.strokePath (path, stroke);
    g.fillRect ({ box.x + 0.55f * box.w, box.y + 0.34f * box.h, 0.17f * box.w, 0.32f * box.h });
}
}
