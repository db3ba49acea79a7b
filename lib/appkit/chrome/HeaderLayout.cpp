#include "appkit/chrome/HeaderLayout.h"

#include "appkit/chrome/CompareCell.h"

#include <algorithm>
#include <cmath>

namespace quorvane::appkit::chrome
{
namespace
{
constexpr int minimumBudget = 48;
constexpr int presetSlotExtra = 48; // arrows, gaps and the modified dot around the name
constexpr int edge = 8;      // the right group's distance from the right edge
constexpr int clearance = 8; // between the centre pair and the groups beside it
constexpr int trailingGap = 6;
constexpr int leadingGap = 2;
constexpr int centreLeadGap = 14;
constexpr int centreMaxGap = 40;
constexpr int centreMinGap = 14;
constexpr int presetReserve = 126;

struct Slot
{
    int width = 0;
    int gap = 0;
    int height = 0; // 0: the bar's height
    int padX = 0;
    int padY = 0;
};

juce::Rectangle<int> place (const Slot& slot, int x, int barHeight)
{
    const auto height = slot.height == 0 ? barHeight : slot.height;
    return { x + slot.padX, slot.padY, std::max (0, slot.width - 2 * slot.padX), std::max (0, height - 2 * slot.padY) };
}
}

HeaderLayout layOutHeader (const HeaderLayoutInput& in)
{
    HeaderLayout out;
    const auto barHeight = (int) in.metrics.barHeight;

    auto brand = in.metrics.leftShoulder ? 84.0f : 42.0f;
    if (in.brandContentWidth)
        brand += 5.0f + 5.0f + (float) *in.brandContentWidth;
    const auto brandWidth = (int) std::ceil (brand);

    // What is left for the preset name once everything else has its room.
    auto a = in.width - edge;
    for (int i = 0; i < trailingSlots; ++i)
        if (const auto w = in.trailing[(std::size_t) i])
            a = i == 0 ? in.width - *w - edge - trailingGap : a - (*w + trailingGap);
    auto leadGap = 0;
    if (in.leading)
    {
        a -= *in.leading + leadingGap + centreLeadGap;
        leadGap = centreLeadGap;
    }
    a -= brandWidth + 26 * in.registers;

    const auto m = std::max (minimumBudget, std::min (in.presetPreferredWidth, a - presetReserve));
    out.presetBudget = m;

    // Right group, from the right edge inwards.
    auto e = in.width - edge;
    auto anyRight = false;
    for (int i = trailingSlots; --i >= 0;)
        if (const auto w = in.trailing[(std::size_t) i])
        {
            const Slot slot { *w, trailingGap, 0, 2, 4 };
            const auto x = e - slot.width;
            out.trailing[(std::size_t) i] = place (slot, x, barHeight);
            e = x - slot.gap;
            anyRight = true;
        }

    // Left group; a bar too narrow even for the smallest budget slides it off the left
    // edge by the shortfall.
    const auto shortfall = std::min (0, a - m - presetReserve);
    auto cursor = shortfall;
    out.blister = place ({ brandWidth, 0, (int) in.metrics.fullHeight }, cursor, barHeight);
    cursor += brandWidth;
    if (in.leading)
    {
        const Slot slot { *in.leading, leadingGap };
        const auto x = cursor + slot.gap;
        out.leading = place (slot, x, barHeight);
        cursor = x + slot.width;
    }

    // Centre group: the compare cell and the preset slot, 14 to 40 px apart as the free
    // space allows, centred in it but never over the left group or the right one.
    const auto compareWidth = CompareCell::preferredWidthFor (in.registers);
    const auto presetWidth = m + presetSlotExtra;
    const auto sum = compareWidth + presetWidth;
    const auto free = e - cursor;
    auto t = std::min (sum + centreMaxGap, free);
    if (free < sum + centreMinGap)
        t = sum + centreMinGap;
    t = std::min (t, free - leadGap - clearance);
    const auto gap = std::max (0, t - sum);
    const auto total = sum + gap;
    auto start = std::max ({ cursor + leadGap, brandWidth + shortfall, cursor + (free - total) / 2 });
    if (anyRight)
        start = std::min (start, e - total - clearance);

    out.compareCell = place ({ compareWidth }, start, barHeight);
    out.presetSlot = place ({ presetWidth }, start + compareWidth + gap, barHeight);
    return out;
}
}
