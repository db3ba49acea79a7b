#include "panel/Panel.h"

#include <algorithm>

// The two microphone columns: model rows, position chips, FIND BEST POSITION and
// the pair button under column A, and column B's ALIGN, invert and shift controls.
namespace vantor
{
namespace
{
constexpr int columnWidth = 108;
constexpr int rowHeight = 18;
constexpr int modelRowsTop = 22;
constexpr int findX = 484;
constexpr int shiftTrack = 96;

bool pairButtonEnabled()
{
    return currentCatalogue().extraRow;
}
}

const std::vector<std::string>& currentMicIds()
{
    return currentCatalogue().micIds;
}

int positionChipY()
{
    return modelRowsTop + 4 + rowHeight * (int) currentMicIds().size();
}

int Panel::micColumnX (int mic) const
{
    return mic == 0 ? 480 : width - 114;
}

ui::Rectangle<int> Panel::modelRowRect (int mic, int row) const
{
    if (mic < 0 || mic > 1 || row < 0 || row >= (int) currentMicIds().size())
        return {};
    return { micColumnX (mic), modelRowsTop + rowHeight * row, columnWidth, rowHeight };
}

ui::Rectangle<int> Panel::positionChipRect (int mic, int i) const
{
    if (mic < 0 || mic > 1 || i < 0 || i > 2)
        return {};
    const int widths[] = { labelWidth ("CAP"), labelWidth ("EDGE"), labelWidth ("OFF") };
    const int gap = (columnWidth - (widths[0] + widths[1] + widths[2])) / 2;
    const int x = micColumnX (mic);
    const int left[] = { x, x + widths[0] + gap, x + columnWidth - widths[2] };
    return { left[i], positionChipY(), widths[i], rowHeight };
}

ui::Rectangle<int> Panel::findButtonRect() const
{
    if (! onFindPlace)
        return {};
    const int raised = pairButtonEnabled() ? 32 : 0;
    return { findX, std::min (bandTop() - 36 - raised, positionChipY() + 26), 100, 34 };
}

ui::Rectangle<int> Panel::pairButtonRect() const
{
    if (! pairButtonEnabled() || selected < 0)
        return {};
    const auto find = findButtonRect();
    const int y = ui::isEmpty (find) ? std::min (bandTop() - 28, positionChipY() + 26) : find.y + 40;
    return { findX, y, 100, 26 };
}

ui::Rectangle<int> Panel::alignRect() const
{
    return { width - 114, positionChipY() + 22, labelWidth ("ALIGN"), rowHeight };
}

ui::Rectangle<int> Panel::invertRect() const
{
    return { width - 26, positionChipY() + 22, 20, rowHeight };
}

ui::Point<float> Panel::shiftSliderOrigin() const
{
    return { (float) (width - 108), (float) (positionChipY() + 63) };
}

ui::Rectangle<int> Panel::shiftSliderHitRect() const
{
    return { width - 110, positionChipY() + 53, 100, 26 };
}

float Panel::shiftKnobX() const
{
    const float shift = std::clamp (laidOutSetup().shift, -1.0f, 1.0f);
    return shiftSliderOrigin().x + (shift / 2.0f + 0.5f) * (float) shiftTrack;
}
}
