#include "panel/Panel.h"

#include "panel/PaintColours.h"
#include "panel/PanelPaintParts.h"
#include "panel/UiLook.h"

#include <charconv>
#include <cmath>

// The two microphone columns beside the cabinet view, and the colours of toggles
// and speaker chips.
namespace vantor
{
namespace
{
using paint::alphaTimes;
using paint::hovered;

// Where each position chip puts a microphone: |x| in driver radii, distance in
// metres, angle in degrees (y is always 0).
struct ChipPlace
{
    const char* label;
    float x, distance, angle;
};

constexpr ChipPlace chipPlaces[] { { "CAP", 0.0f, 0.05f, 0.0f },
                                   { "EDGE", 0.8f, 0.04f, 0.0f },
                                   { "OFF", 0.5f, 0.05f, 35.0f } };

bool sitsOn (const Panel::MicSetup& m, const ChipPlace& place)
{
    return std::abs (std::abs (m.x) - place.x) < 0.02f && std::abs (m.y) < 0.02f
           && std::abs (m.distance - place.distance) < 0.004f && std::abs (m.angle - place.angle) < 1.0f;
}

// "+0.25 ms", "-1.00 ms", "0.00 ms".
std::string shiftText (float ms)
{
    char digits[64];
    const auto written = std::to_chars (digits, digits + sizeof (digits), ms, std::chars_format::fixed, 2);
    const std::string number = written.ec == std::errc() ? std::string (digits, written.ptr) : "0.00";
    return (ms > 0.0f ? "+" : "") + number + " ms";
}
}

std::uint32_t Panel::toggleColour (bool on, int kind) const
{
    const auto& look = ui::look();
    const bool isHovered = hover == Spot { kind, -1, -1 };
    if (on)
        return hovered (look.orange, isHovered);
    return isHovered ? look.text : look.dimmerText;
}

std::uint32_t Panel::speakerChipColour (int current, int chip) const
{
    const auto& look = ui::look();
    const bool on = chip < 0 ? setup.cone : chip == current;
    const bool isHovered = chip < 0 ? hover == Spot { Spot::coneChip, -1, -1 }
                                    : hover == Spot { Spot::speakerChip, -1, chip };
    if (on)
        return hovered (look.orange, isHovered);
    return isHovered ? look.text : paint::withAlphaByte (look.violet, 0xbf);
}

void Panel::drawMicColumn (ui::Graphics& g, int mic) const
{
    using panelpaint::drawLabel;
    const auto& look = ui::look();
    const bool isA = mic == 0;
    const float x = (float) micColumnX (mic);
    const float a = micOn (mic) ? 1.0f : 0.45f; // a microphone that is off is drawn faded
    const auto base = panelpaint::micColour (mic);
    const auto faded = [a] (std::uint32_t colour) { return alphaTimes (colour, a); };
    const int side = isA ? ui::justify::centredLeft : ui::justify::centredRight;

    drawLabel (g, faded (base), isA ? "MIC A" : "MIC B", 0.08f, side, { x, 0.0f, 108.0f, 18.0f });

    const auto& ids = currentMicIds();
    const auto& labels = currentCatalogue().micLabels;
    const auto current = panelpaint::micModel (*this, mic);
    const auto firstRow = modelRowRect (mic, 0), lastRow = modelRowRect (mic, (int) ids.size() - 1);
    const bool rowsShow = g.clipIntersects ({ firstRow.x, firstRow.y, firstRow.w, lastRow.y + lastRow.h - firstRow.y });
    for (int i = 0; rowsShow && i < (int) ids.size(); ++i)
    {
        const float y = (float) modelRowRect (mic, i).y;
        const bool isHovered = hover == Spot { Spot::modelRow, mic, i };
        const auto colour = faded (ids[(std::size_t) i] == current ? hovered (base, isHovered)
                                   : isHovered                     ? look.text
                                                                   : look.dimmerText);
        const ui::Rectangle<float> icon { isA ? x : x + 96.0f, y + 1.0f, 12.0f, 16.0f };
        g.drawIcon (ids[(std::size_t) i], colour, icon, 0.0f, icon.x + icon.w / 2.0f, icon.y + icon.h / 2.0f);
        const std::string label = i < (int) labels.size() ? labels[(std::size_t) i] : std::string();
        drawLabel (g, colour, label, 0.06f, side, { isA ? x + 20.0f : x, y, 88.0f, 18.0f });
    }

    const auto s = laidOutSetup();
    const auto& placement = isA ? s.micA : s.micB;
    for (int j = 0; j < 3; ++j)
    {
        const bool isHovered = hover == Spot { Spot::positionChip, mic, j };
        const auto colour = sitsOn (placement, chipPlaces[j]) ? hovered (base, isHovered)
                            : isHovered                       ? look.text
                                                              : look.dimText;
        drawLabel (g, faded (colour), chipPlaces[j].label, 0.06f, ui::justify::centred,
                   panelpaint::toFloat (positionChipRect (mic, j)));
    }

    if (isA)
        return;

    const bool both = s.micAOn && s.micBOn;
    drawLabel (g, faded (toggleColour (both && s.align, Spot::align)), "ALIGN", 0.06f, ui::justify::centredLeft,
               panelpaint::toFloat (alignRect()));
    drawLabel (g, faded (toggleColour (both && s.invert, Spot::invert)), "\xc3\x98", 0.0f, ui::justify::centredRight,
               panelpaint::toFloat (invertRect()));

    const ui::Rectangle<float> shiftRow { x, (float) positionChipY() + 42.0f, 108.0f, 18.0f };
    drawLabel (g, faded (look.dimmerText), "TIME", 0.06f, ui::justify::centredRight, shiftRow);
    drawLabel (g, faded (s.shift != 0.0f ? base : look.dimText), shiftText (s.shift), 0.0f,
               ui::justify::centredLeft, shiftRow);

    const auto o = shiftSliderOrigin();
    g.setColour (faded (look.violet24));
    g.fillRoundedRect ({ o.x, o.y + 2.0f, 96.0f, 2.0f }, 1.0f);
    g.fillRect ({ o.x + 47.5f, o.y - 1.0f, 1.0f, 8.0f });
    g.setColour (faded (base));
    g.fillRoundedRect ({ shiftKnobX() - 3.0f, o.y - 3.0f, 6.0f, 12.0f }, 2.0f);
}
}
