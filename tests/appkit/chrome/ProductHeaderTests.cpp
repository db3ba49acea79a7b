#include "appkit/chrome/ProductHeader.h"

#include "WidgetPaint.h"
#include "appkit/EmbeddedTypeface.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quorvane::appkit;
using namespace quorvane::appkit::chrome;
using chrome_testing::headerIdentity;

namespace
{
class ProductHeaderTest : public ::testing::Test
{
protected:
    ProductHeaderTest()
    {
        header.setSize (960, 50);
        stamp.setVisible (true);
    }

    // What layOutHeader makes of the header as it stands.
    HeaderLayout expectedLayout (std::optional<int> leading, std::array<std::optional<int>, 4> trailing)
    {
        HeaderLayoutInput in;
        in.width = header.getWidth();
        in.brandContentWidth = header.brandMark.preferredWidth (50);
        in.presetPreferredWidth = header.presetSlot.preferredWidth;
        in.leading = leading;
        in.trailing = trailing;
        return layOutHeader (in);
    }

    juce::ScopedJuceInitialiser_GUI gui;
    ChromeTheme theme;
    ProductHeader header { theme, headerIdentity };
    juce::Component word, stamp, gear;
};
}

TEST_F (ProductHeaderTest, HandsEveryPieceTheResolvedTheme)
{
    theme.tracking = 0.5f;
    theme.accent = juce::Colours::red;
    ProductHeader bar (theme, headerIdentity);
    theme.accent = juce::Colours::green; // later changes reach no piece
    EXPECT_EQ (bar.theme.typeface, sharedTypeface());
    EXPECT_FLOAT_EQ (bar.theme.tracking, 0.06f);
    EXPECT_EQ (bar.compareCell.theme.typeface, sharedTypeface());
    EXPECT_EQ (bar.compareCell.theme.accent, juce::Colours::red);
    EXPECT_FLOAT_EQ (bar.presetSlot.item.theme.tracking, 0.06f);
    EXPECT_EQ (bar.menuLook.typeface, sharedTypeface());
    EXPECT_FLOAT_EQ (bar.menuLook.tracking, 0.06f);
    EXPECT_EQ (bar.compareCell.registerCount(), 4);
}

TEST_F (ProductHeaderTest, SetsUpTheBrandInItsBlister)
{
    EXPECT_EQ (header.blister.content(), &header.brandMark);
    EXPECT_EQ (header.brandMark.inset, 5.0f);
    EXPECT_EQ (header.brandMark.compact, 1);
    EXPECT_EQ (header.brandMark.nameColour, juce::Colour (0xffac93ff));
    EXPECT_EQ (header.brandMark.nameHoverColour, juce::Colour (0xffac93ff));
    EXPECT_EQ (header.brandMark.productHoverColour, juce::Colour (0xffff8a3d));
    EXPECT_EQ (header.brandMark.productColour, juce::Colours::white);
    EXPECT_EQ (header.brandMark.logoColour, juce::Colours::white);
    EXPECT_EQ (header.brandMark.getBounds(), header.blister.getLocalBounds());

    EXPECT_EQ (header.getNumChildComponents(), 4);
    EXPECT_EQ (header.getChildComponent (0), &header.blister);
    EXPECT_EQ (header.getChildComponent (1), &header.compareCell);
    EXPECT_EQ (header.getChildComponent (2), &header.presetSlot);
    EXPECT_EQ (header.getChildComponent (3), &header.underline);
}

TEST_F (ProductHeaderTest, LaysOutItsItemsAndKeepsTheUnderlineOnTop)
{
    header.presetSlot.preferredWidth = 150;
    header.setLeadingItem (&word, 40);
    header.setTrailingItem (0, &stamp, 60);
    header.setTrailingItem (3, &gear, 30);
    header.setTrailingItem (7, &gear, 30); // no such slot

    const auto layout = expectedLayout (40, { 60, std::nullopt, std::nullopt, 30 });
    EXPECT_EQ (header.blister.getBounds(), layout.blister);
    EXPECT_EQ (header.blister.getWidth(), (int) std::ceil (52.0f + (float) header.brandMark.preferredWidth (50)));
    EXPECT_EQ (word.getBounds(), *layout.leading);
    EXPECT_EQ (stamp.getBounds(), *layout.trailing[0]);
    EXPECT_EQ (gear.getBounds(), *layout.trailing[3]);
    EXPECT_EQ (header.compareCell.getBounds(), layout.compareCell);
    EXPECT_EQ (header.presetSlot.getBounds(), layout.presetSlot);
    EXPECT_EQ (header.presetSlot.getBudget(), 150);
    EXPECT_EQ (header.underline.getBounds(), header.getLocalBounds());
    EXPECT_EQ (header.getChildComponent (header.getNumChildComponents() - 1), &header.underline);
    EXPECT_TRUE (word.isVisible());

    // Replacing an item takes the old one out.
    juce::Component otherWord;
    header.setLeadingItem (&otherWord, 40);
    EXPECT_EQ (word.getParentComponent(), nullptr);
    EXPECT_EQ (otherWord.getParentComponent(), &header);
    EXPECT_EQ (header.getChildComponent (header.getNumChildComponents() - 1), &header.underline);
}

TEST_F (ProductHeaderTest, HiddenAndDeletedItemsGiveUpTheirRoom)
{
    header.presetSlot.preferredWidth = 400;
    header.setTrailingItem (0, &stamp, 60);
    auto doomed = std::make_unique<juce::Component>();
    doomed->setVisible (true);
    header.setTrailingItem (2, doomed.get(), 30);
    header.setTrailingItem (3, &gear, 30);
    gear.setVisible (true);
    const auto withAll = header.presetSlot.getBudget();

    stamp.setVisible (false); // the header lays out again by itself
    EXPECT_EQ (header.compareCell.getBounds(), expectedLayout ({}, { std::nullopt, std::nullopt, 30, 30 }).compareCell);
    EXPECT_GT (header.presetSlot.getBudget(), withAll);

    doomed.reset();
    EXPECT_EQ (header.compareCell.getBounds(), expectedLayout ({}, { std::nullopt, std::nullopt, std::nullopt, 30 }).compareCell);
    header.setSize (700, 50); // and keeps working without it
    EXPECT_EQ (gear.getBounds(), *expectedLayout ({}, { std::nullopt, std::nullopt, std::nullopt, 30 }).trailing[3]);
}

TEST_F (ProductHeaderTest, TakesClicksOnTheStripAndTheBlisterOnly)
{
    EXPECT_TRUE (header.hitTest (500, 20));
    EXPECT_TRUE (header.hitTest (500, 33));
    EXPECT_FALSE (header.hitTest (500, 34));
    EXPECT_FALSE (header.hitTest (500, 40));
    EXPECT_TRUE (header.hitTest (20, 40)); // inside the blister
    EXPECT_FALSE (header.hitTest (header.blister.getRight() + 1, 40));
}

TEST_F (ProductHeaderTest, PaintsTheStripInTheBarColour)
{
    const auto image = chrome_testing::snapshot (header);
    EXPECT_EQ (image.getPixelAt (700, 10), theme.background);
    EXPECT_EQ (image.getPixelAt (700, 45).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (20, 45), theme.background); // the blister reaches down
}
