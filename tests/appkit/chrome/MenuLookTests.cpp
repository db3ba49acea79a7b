#include "appkit/chrome/MenuLook.h"

#include "WidgetPaint.h"
#include "appkit/EmbeddedTypeface.h"
#include "support/ImageInk.h"

#include <gtest/gtest.h>

using namespace quorvane::appkit;
using namespace quorvane::appkit::chrome;

namespace
{
class MenuLookTest : public ::testing::Test
{
protected:
    juce::Image sectionHeader (juce::LookAndFeel_V4& look, juce::Rectangle<int> row, const juce::String& name)
    {
        auto image = testing_support::clearImage (240, 40);
        juce::Graphics g (image);
        look.drawPopupMenuSectionHeader (g, row, name);
        return image;
    }

    juce::Image item (juce::LookAndFeel_V4& look, bool highlighted)
    {
        auto image = testing_support::clearImage (240, 24);
        juce::Graphics g (image);
        look.drawPopupMenuItem (g, { 0, 0, 240, 24 }, false, true, highlighted, true, false, "Copy to B", {}, nullptr,
                                nullptr);
        return image;
    }

    juce::ScopedJuceInitialiser_GUI gui;
};
}

TEST_F (MenuLookTest, ResolvingATypelessThemeGivesTheDisplayTypefaceAndItsTracking)
{
    ChromeTheme theme;
    theme.tracking = 0.3f;
    const auto resolved = withResolvedTypeface (theme);
    ASSERT_NE (resolved.typeface, nullptr);
    EXPECT_EQ (resolved.typeface, sharedTypeface());
    EXPECT_FLOAT_EQ (resolved.tracking, 0.06f);
    EXPECT_EQ (resolved.accent, theme.accent);

    theme.typeface = juce::Font (12.0f).getTypefacePtr();
    const auto own = withResolvedTypeface (theme);
    EXPECT_EQ (own.typeface, theme.typeface);
    EXPECT_FLOAT_EQ (own.tracking, 0.3f);
}

TEST_F (MenuLookTest, TakesItsColoursFromTheTheme)
{
    ChromeTheme theme;
    const MenuLook look (theme);
    EXPECT_EQ (look.findColour (juce::PopupMenu::backgroundColourId), theme.background.brighter (0.25f));
    EXPECT_EQ (look.findColour (juce::PopupMenu::textColourId), theme.text);
    EXPECT_EQ (look.findColour (juce::PopupMenu::headerTextColourId), theme.dimText);
    EXPECT_EQ (look.findColour (juce::PopupMenu::highlightedBackgroundColourId), juce::Colour (0x599778ff));
    EXPECT_EQ (look.findColour (juce::PopupMenu::highlightedTextColourId), juce::Colours::white);
    EXPECT_EQ (look.typeface, nullptr);

    // A copy: changing the caller's theme afterwards changes nothing.
    theme.text = juce::Colours::red;
    EXPECT_NE (look.findColour (juce::PopupMenu::textColourId), theme.text);
}

TEST_F (MenuLookTest, FontsComeFromTheTypefaceWithItsTracking)
{
    MenuLook look (withResolvedTypeface ({}));
    const auto font = look.getPopupMenuFont();
    EXPECT_FLOAT_EQ (font.getHeight(), 14.0f);
    EXPECT_EQ (font.getTypefaceName(), "Michroma");
    EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.06f);

    MenuLook plain ({});
    juce::LookAndFeel_V4 base;
    EXPECT_EQ (plain.getPopupMenuFont(), base.getPopupMenuFont());
    EXPECT_FLOAT_EQ (plain.getPopupMenuFont().getHeight(), 17.0f);
}

TEST_F (MenuLookTest, WithoutATypefaceItDrawsAsTheBaseLook)
{
    MenuLook plain ({});
    juce::LookAndFeel_V4 base;
    for (const auto id : { juce::PopupMenu::backgroundColourId, juce::PopupMenu::textColourId,
                           juce::PopupMenu::headerTextColourId, juce::PopupMenu::highlightedBackgroundColourId,
                           juce::PopupMenu::highlightedTextColourId })
        base.setColour (id, plain.findColour (id));

    EXPECT_TRUE (chrome_testing::sameImage (sectionHeader (plain, { 0, 0, 240, 30 }, "Factory"),
                                            sectionHeader (base, { 0, 0, 240, 30 }, "Factory")));
    for (const auto highlighted : { false, true })
        EXPECT_TRUE (chrome_testing::sameImage (item (plain, highlighted), item (base, highlighted)));
}

TEST_F (MenuLookTest, SectionHeadersSitOnOneLineInTheLowerPartOfTheirRow)
{
    MenuLook look (withResolvedTypeface ({}));
    look.setColour (juce::PopupMenu::headerTextColourId, juce::Colours::yellow);
    const juce::Rectangle<int> row { 10, 5, 200, 30 };

    const auto image = sectionHeader (look, row, "Factory");
    const auto ink = testing_support::inkBounds (image);
    ASSERT_TRUE (ink.has_value());
    EXPECT_GE (ink->getX(), row.getX() + 12);
    EXPECT_LE (ink->getX(), row.getX() + 14);
    EXPECT_LE (ink->getBottom(), row.getY() + 24); // the lower edge of the top 80 %
    EXPECT_GE (ink->getBottom(), row.getY() + 20);
    EXPECT_LT (ink->getHeight(), 12);
    EXPECT_TRUE (testing_support::hasColour (image, juce::Colours::yellow));

    // A long name is squeezed onto the one line, short of the right edge by 4 px.
    const auto longInk = testing_support::inkBounds (
        sectionHeader (look, row, "Factory presets by style, the whole list of them, and more"));
    ASSERT_TRUE (longInk.has_value());
    EXPECT_LE (longInk->getRight(), row.getRight() - 4);
    EXPECT_LT (longInk->getHeight(), 12);
}
