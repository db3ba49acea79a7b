#include "panel/Panel.h"

#include <cmath>

// The wheel widens or narrows a bell; a double click puts a control back to its
// resting value.
namespace vantor
{
namespace
{
constexpr double wheelSettleSeconds = 0.4;
constexpr double lowestQ = 0.3, highestQ = 8.0;
}

void Panel::doubleClick (ui::Point<float> p)
{
    auto& eq = setup.eq;
    const auto s = spotAt (p);
    if (s.kind == Spot::bell && s.sub >= 0 && s.sub < 3)
    {
        eq.bells[(std::size_t) s.sub].db = 0.0;
        notifyChange();
        return;
    }
    if (s.kind == Spot::filter && (s.sub == 0 || s.sub == 1))
    {
        (s.sub == 0 ? eq.highPassHz : eq.lowPassHz) = 0.0;
        notifyChange();
        return;
    }
    if (selected < 0)
        return;

    const ui::Rectangle<int> shiftSlider { width - 110, positionChipY() + 53, 100, 26 };
    if (ui::contains (shiftSlider, p))
    {
        setup.shift = 0.0f;
        notifyChange();
        return;
    }

    const int top = bandTop();
    const bool onBlendBar = p.x >= 606.0f && p.x < (float) (606 + std::max (0, width - 738))
                            && p.y >= (float) (top - 26) && p.y < (float) (top - 4);
    if (setup.micAOn && setup.micBOn && onBlendBar)
    {
        setup.blend = 0.5f;
        notifyChange();
    }
}

void Panel::wheel (ui::Point<float> p, float dy)
{
    if (dy == 0.0f)
        return;
    const auto s = spotAt (p);
    if (s.kind != Spot::bell || s.sub < 0 || s.sub > 2)
        return;

    // One notch of a mouse wheel (a delta of about 0.2) changes Q by a factor of about 1.7.
    auto& bell = setup.eq.bells[(std::size_t) s.sub];
    const double q = std::exp2 (4.0 * dy) * bell.q;
    bell.q = q < lowestQ ? lowestQ : std::round (std::min (highestQ, q) * 100.0) / 100.0;

    hover = s;
    wheelCommitAt = clock + wheelSettleSeconds;
    preview();
}

void Panel::settleWheel()
{
    if (wheelCommitAt <= 0.0)
        return;
    wheelCommitAt = 0.0;
    notifyChange();
}
}
