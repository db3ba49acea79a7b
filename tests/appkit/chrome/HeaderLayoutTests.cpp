#include "appkit/chrome/HeaderLayout.h"

#include <gtest/gtest.h>

using namespace quorvane::appkit::chrome;
using R = juce::Rectangle<int>;

namespace
{
// The application's bar: the brand, a 40 px leading word, a 60 px version stamp and two
// 30 px buttons in trailing slots 0, 2 and 3, and a widest preset name of 150 px.
HeaderLayoutInput applicationBar (int width)
{
    HeaderLayoutInput in;
    in.width = width;
    in.brandContentWidth = 120;
    in.presetPreferredWidth = 150;
    in.leading = 40;
    in.trailing = { 60, std::nullopt, 30, 30 };
    return in;
}
}

TEST (HeaderLayout, PlacesEveryPieceOfAWideBar)
{
    const auto layout = layOutHeader (applicationBar (960));
    EXPECT_EQ (layout.presetBudget, 150);
    EXPECT_EQ (layout.blister, R (0, 0, 172, 50)); // 42 + 5 + 5 + 120
    EXPECT_EQ (layout.leading, R (174, 0, 40, 34));
    EXPECT_EQ (layout.trailing[3], R (924, 4, 26, 26));
    EXPECT_EQ (layout.trailing[2], R (888, 4, 26, 26));
    EXPECT_FALSE (layout.trailing[1].has_value());
    EXPECT_EQ (layout.trailing[0], R (822, 4, 56, 26));
    // Centred in the free space between 214 and 814, 40 px apart.
    EXPECT_EQ (layout.compareCell, R (315, 0, 160, 34));
    EXPECT_EQ (layout.presetSlot, R (515, 0, 198, 34));
}

TEST (HeaderLayout, ANarrowBarShrinksThePresetSlotThenSlidesTheBrandOff)
{
    const auto narrow = layOutHeader (applicationBar (600));
    EXPECT_EQ (narrow.presetBudget, 48);
    EXPECT_EQ (narrow.blister, R (-52, 0, 172, 50));
    EXPECT_EQ (narrow.leading, R (122, 0, 40, 34));
    EXPECT_EQ (narrow.trailing[0], R (462, 4, 56, 26)); // the right group keeps to the right edge
    EXPECT_EQ (narrow.compareCell, R (176, 0, 160, 34));
    EXPECT_EQ (narrow.presetSlot, R (350, 0, 96, 34));

    // Shrinking the budget comes first: just wide enough for the full name, nothing slides.
    for (int width = 300; width <= 1400; width += 7)
    {
        const auto layout = layOutHeader (applicationBar (width));
        EXPECT_GE (layout.presetBudget, 48);
        if (layout.blister.getX() < 0)
        {
            EXPECT_EQ (layout.presetBudget, 48) << width;
        }
        EXPECT_EQ (layout.trailing[3]->getRight(), width - 10) << width;
        const auto gap = layout.presetSlot.getX() - layout.compareCell.getRight();
        EXPECT_GE (gap, 0) << width;
        EXPECT_LE (gap, 40) << width;
        EXPECT_GE (layout.compareCell.getX(), layout.leading->getRight()) << width;
    }
}

TEST (HeaderLayout, CentreGapStaysBetween14And40WhileTheSpaceAllows)
{
    HeaderLayoutInput in;
    in.presetPreferredWidth = 100;
    for (int width = 450; width <= 1200; width += 5)
    {
        in.width = width;
        const auto layout = layOutHeader (in);
        const auto gap = layout.presetSlot.getX() - layout.compareCell.getRight();
        EXPECT_GE (gap, 14) << width;
        EXPECT_LE (gap, 40) << width;
        EXPECT_LE (layout.presetSlot.getRight(), width - 8) << width;
    }

    // Squeezed by the right group, the pair closes up to 14 px and keeps 8 px clear of
    // the right group's slot (the item sits 2 px inside it, after a 6 px gap).
    in.width = 560;
    in.trailing = { 200, std::nullopt, std::nullopt, std::nullopt };
    const auto squeezed = layOutHeader (in);
    EXPECT_EQ (squeezed.presetSlot.getX() - squeezed.compareCell.getRight(), 14);
    EXPECT_EQ (squeezed.presetSlot.getRight(), squeezed.trailing[0]->getX() - 2 - 6 - 8);
}

TEST (HeaderLayout, HiddenOrMissingItemsTakeNoRoom)
{
    auto withHidden = applicationBar (800);
    auto without = withHidden;
    withHidden.trailing[1] = std::nullopt;
    without.trailing = { 60, std::nullopt, 30, 30 };
    EXPECT_EQ (layOutHeader (withHidden).compareCell, layOutHeader (without).compareCell);

    // Without a first trailing item the others still count, with their gaps.
    auto noStamp = applicationBar (700);
    noStamp.trailing[0] = std::nullopt;
    const auto layout = layOutHeader (noStamp);
    EXPECT_EQ (layout.trailing[2], R (628, 4, 26, 26));
    EXPECT_EQ (layout.presetBudget, 150);

    auto bare = applicationBar (960);
    bare.leading = std::nullopt;
    bare.trailing = {};
    bare.brandContentWidth = std::nullopt;
    const auto plain = layOutHeader (bare);
    EXPECT_EQ (plain.blister, R (0, 0, 42, 50));
    EXPECT_FALSE (plain.leading.has_value());
}

TEST (HeaderLayout, AShoulderWidensTheBrand)
{
    auto in = applicationBar (960);
    in.metrics.leftShoulder = true;
    EXPECT_EQ (layOutHeader (in).blister, R (0, 0, 214, 50)); // 84 + 5 + 5 + 120
}
