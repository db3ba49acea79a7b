#include "HeaderFixture.h"

#include "app/ProductMark.h"
#include "appkit/EmbeddedTypeface.h"
#include "appkit/chrome/TrackedText.h"
#include "support/DesktopMouse.h"
#include "support/ImageInk.h"

#include <gtest/gtest.h>

using namespace header_testing;
using juce::Rectangle;

namespace
{
const juce::Colour orange { 0xffff8a3d };

// The width the version stamp was given: its short text with 13 px to spare.
int stampSlotWidth (const Header& header)
{
    return header.stamp->preferredWidth() + 13;
}

// Where the middle slots must end: 8 px before the leftmost trailing slot's gap.
int middleEnd (const Header& header)
{
    return 880 - stampSlotWidth (header) - 6 - 8;
}
}

TEST_F (HeaderTest, TakesItsThemeFromTheApplicationPalette)
{
    const auto header = makeHeader();
    EXPECT_EQ (header->theme.background, juce::Colour (0xff111119));
    EXPECT_EQ (header->theme.line, juce::Colour (0x3d9778ff));
    EXPECT_EQ (header->theme.accent, juce::Colour (0xffb9a6ff));
    EXPECT_EQ (header->theme.highlight, orange);
    EXPECT_EQ (header->theme.text, juce::Colour (0xffece9f6));
    EXPECT_EQ (header->theme.dimText, juce::Colour (0xffa6a2bd));
    EXPECT_EQ (header->theme.typeface, nullptr);
    // The bar resolves the embedded typeface for its pieces, and the word uses it too.
    EXPECT_EQ (header->bar.theme.typeface, quorvane::appkit::sharedTypeface());
    EXPECT_EQ (header->instrument.typeface, header->bar.theme.typeface);
    EXPECT_EQ (header->bar.brandMark.getTitle(), "Bass Loftwright");
    EXPECT_EQ (header->bar.brandMark.pageUrl, "https://tallowmere.example/quorvane/bass-loftwright");

    auto& look = header->bar.menuLook;
    EXPECT_EQ (look.findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0xff15151f));
    EXPECT_EQ (look.findColour (juce::PopupMenu::textColourId), juce::Colour (0xffece9f6));
    EXPECT_EQ (look.findColour (juce::PopupMenu::headerTextColourId), juce::Colour (0xffa6a2bd));
    EXPECT_EQ (look.findColour (juce::PopupMenu::highlightedBackgroundColourId), juce::Colour (0xff9778ff).withAlpha (0.35f));
    EXPECT_EQ (look.findColour (juce::PopupMenu::highlightedTextColourId), juce::Colours::white);
}

TEST_F (HeaderTest, TheBrandShowsTheMakerOverTheProductFamily)
{
    // The word "Bass" follows the brand, so the wordmark names the family only; the
    // mark still introduces itself to accessibility with the whole product name.
    const auto header = makeHeader();
    const auto& brand = header->bar.brandMark;
    EXPECT_EQ (brand.makerName, "Tallowmere");
    EXPECT_EQ (brand.productName, "Loftwright");
    EXPECT_EQ (brand.getTitle(), "Bass Loftwright");
}

TEST_F (HeaderTest, ProductMarkIsTheBuiltInMarkWithoutItsBackground)
{
    const auto header = makeHeader();
    ASSERT_NE (header->productMark, nullptr);
    // The background square is gone: the mark's drawing starts at the frame's stroke.
    const auto bounds = header->productMark->getDrawableBounds();
    EXPECT_GT (bounds.getX(), 150.0f);
    EXPECT_LT (bounds.getRight(), 950.0f);

    EXPECT_EQ (vantor::app::productMarkFrom ("not a drawing"), nullptr);
}

TEST_F (HeaderTest, TheWordBassMatchesTheWordmarkAndLeadsTheBar)
{
    const auto header = makeHeader();
    const auto& word = header->instrument;
    EXPECT_EQ (word.text, "Bass");
    EXPECT_EQ (word.getTitle(), "Bass");
    bool clicks = true, childClicks = true;
    word.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);
    EXPECT_FALSE (childClicks);
    EXPECT_FALSE (word.getWantsKeyboardFocus());

    const auto geometry = header->bar.brandMark.geometryFor (50);
    ASSERT_TRUE (geometry.has_value());
    EXPECT_FLOAT_EQ (word.fontHeight, geometry->nameHeight);
    EXPECT_GT (word.fontHeight, 12.0f);

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (word.font(), "Bass", 0.0f, 0.0f);
    const int width = (int) std::ceil (glyphs.getBoundingBox (0, -1, true).getWidth()) + 1;
    EXPECT_EQ (word.getBounds(), Rectangle<int> (header->bar.blister.getRight() + 2, 0, width, 34));
}

TEST_F (HeaderTest, WithoutBrandMetricsTheWordKeepsTwelvePixelsAndFits)
{
    vantor::app::InstrumentLabel word ("Bass");
    EXPECT_FLOAT_EQ (word.fontHeight, 12.0f);
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (juce::Font (12.0f), "Bass", 0.0f, 0.0f);
    EXPECT_GE ((float) word.preferredWidth(), glyphs.getBoundingBox (0, -1, true).getWidth());
}

TEST_F (HeaderTest, LaysOutTheBarAtNineHundredSixtyPixels)
{
    const auto header = makeHeader();
    EXPECT_EQ (header->bar.getBounds(), Rectangle<int> (0, 0, 960, 50));
    const auto& cell = header->bar.compareCell;
    const auto& slot = header->bar.presetSlot;

    // On the right: the settings button at the edge, the full-screen button before it,
    // 30 px slots 6 px apart inset 2 px at the sides and 4 px at top and bottom; the
    // version stamp before them, with an empty slot between.
    EXPECT_EQ (header->settingsButton.getBounds(), Rectangle<int> (924, 4, 26, 26));
    EXPECT_EQ (header->fullScreenButton.getBounds(), Rectangle<int> (888, 4, 26, 26));
    EXPECT_EQ (header->leaveFullScreenButton.getParentComponent(), nullptr);
    const int stampWidth = stampSlotWidth (*header);
    EXPECT_EQ (header->stamp->getBounds(), Rectangle<int> (880 - stampWidth + 2, 4, stampWidth - 4, 26));

    // In the middle: the compare cell for four registers, then the preset slot with its
    // widest name, between the word and the buttons.
    EXPECT_EQ (cell.getWidth(), 160);
    EXPECT_EQ (cell.getHeight(), 34);
    EXPECT_EQ (slot.getBudget(), slot.preferredWidth);
    EXPECT_EQ (slot.getWidth(), slot.preferredWidth + 48);
    const int gap = slot.getX() - cell.getRight();
    EXPECT_GE (gap, 14);
    EXPECT_LE (gap, 40);
    EXPECT_GE (cell.getX(), header->instrument.getRight() + 14);
    EXPECT_LE (slot.getRight(), middleEnd (*header));
}

TEST_F (HeaderTest, LongPresetNamesShrinkTheSlotToTheRoomLeft)
{
    presets.input.builtIns[0].name = std::string (200, 'W');
    const auto header = makeHeader();
    auto& slot = header->bar.presetSlot;
    ASSERT_GT (slot.preferredWidth, 960);

    // The room the bar grants the name: the width less the stamp and the two buttons
    // with their gaps, the word with its gaps, the brand, the four registers and the
    // compare cell's rest.
    const int a = 960 - (stampSlotWidth (*header) + 14) - 2 * (30 + 6) - (header->instrument.getWidth() + 2 + 14)
                - header->bar.blister.getWidth() - 4 * 26;
    EXPECT_EQ (slot.getBudget(), std::max (48, a - 126));
    EXPECT_EQ (slot.getWidth(), slot.getBudget() + 48);
    EXPECT_LE (slot.getRight(), middleEnd (*header));
    EXPECT_GE (header->bar.compareCell.getX(), header->instrument.getRight() + 14);
}

TEST_F (HeaderTest, VersionStampShowsItsShortTextAndOpensTheAbout)
{
    const auto header = makeHeader();
    auto& stamp = *header->stamp;
    EXPECT_EQ (stamp.getShortText(), "v0.6.2");
    EXPECT_EQ (stamp.getTooltip(), "Version, build stamp and updates");
    // The slot holds the short text; the long one with the format does not fit.
    const auto font = quorvane::appkit::chrome::trackedFont (header->bar.theme.typeface, 11.0f);
    EXPECT_GE ((float) stamp.getWidth(), quorvane::appkit::chrome::trackedWidth (stamp.getShortText(), font, 0.06f));
    EXPECT_LT ((float) stamp.getWidth(), quorvane::appkit::chrome::trackedWidth (stamp.getLongText(), font, 0.06f));

    testing_support::DesktopMouse mouse (*header);
    mouse.click (mouse.centreOf (stamp)); // no onAbout yet: nothing
    int abouts = 0;
    header->onAbout = [&abouts] { ++abouts; };
    mouse.click (mouse.centreOf (stamp));
    EXPECT_EQ (abouts, 1);
}

TEST_F (HeaderTest, ANewerReleaseKnownLaterKeepsTheStampsSlot)
{
    const auto header = makeHeader();
    auto& stamp = *header->stamp;
    const auto bounds = stamp.getBounds();
    const auto cell = header->bar.compareCell.getBounds();

    settings.setValue ("updateLastSeenLatest", "0.7.0");
    const auto end = juce::Time::getMillisecondCounter() + 5000;
    while (! stamp.showsNewerRelease() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    ASSERT_TRUE (stamp.showsNewerRelease());
    EXPECT_EQ (stamp.getTooltip(), "A newer release is available. Click for version and updates");
    EXPECT_EQ (stamp.getBounds(), bounds);
    EXPECT_EQ (header->bar.compareCell.getBounds(), cell);

    // The dot and the short text both show inside the slot.
    const auto image = header->createComponentSnapshot (bounds, true, 1.0f);
    EXPECT_TRUE (testing_support::boundsWhere (image, [] (juce::Colour c) {
                     return c.getRed() > 200 && c.getGreen() > 100 && c.getGreen() < 170 && c.getBlue() < 100;
                 }).has_value());
}

TEST_F (HeaderTest, WithoutFullScreenOnlyTheSettingsButtonShows)
{
    const auto header = makeHeader (false);
    EXPECT_EQ (header->fullScreenButton.getParentComponent(), nullptr);
    EXPECT_EQ (header->settingsButton.getBounds(), Rectangle<int> (924, 4, 26, 26));

    header->setFullScreen (true);
    EXPECT_EQ (header->fullScreenButton.getParentComponent(), nullptr);
    EXPECT_EQ (header->leaveFullScreenButton.getParentComponent(), nullptr);
}

TEST_F (HeaderTest, FullScreenSwapsTheButtonInItsSlot)
{
    const auto header = makeHeader();
    int calls = 0;
    header->onFullScreen = [&calls] { ++calls; };

    header->setFullScreen (true);
    EXPECT_EQ (header->fullScreenButton.getParentComponent(), nullptr);
    EXPECT_EQ (header->leaveFullScreenButton.getParentComponent(), &header->bar);
    EXPECT_EQ (header->leaveFullScreenButton.getBounds(), Rectangle<int> (888, 4, 26, 26));
    header->leaveFullScreenButton.triggerClick();

    header->setFullScreen (false);
    EXPECT_EQ (header->leaveFullScreenButton.getParentComponent(), nullptr);
    EXPECT_EQ (header->fullScreenButton.getBounds(), Rectangle<int> (888, 4, 26, 26));
    header->fullScreenButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (calls, 2);
}

TEST_F (HeaderTest, ToolbarButtonsNameThemselvesAndLightUnderThePointer)
{
    const auto header = makeHeader();
    struct Expected
    {
        quorvane::appkit::IconButton* button;
        int kind;
        const char* title;
        const char* tooltip;
    };
    for (const auto& e : { Expected { &header->settingsButton, 4, "Settings", "Settings: the window's zoom" },
                            Expected { &header->fullScreenButton, 8, "Full screen", "Full screen" },
                            Expected { &header->leaveFullScreenButton, 9, "Leave full screen", "Leave full screen" } })
    {
        SCOPED_TRACE (e.title);
        EXPECT_EQ (e.button->kind, e.kind);
        EXPECT_EQ (e.button->getTitle(), e.title);
        EXPECT_EQ (e.button->getTooltip(), e.tooltip);
        EXPECT_FALSE (e.button->getWantsKeyboardFocus());
        EXPECT_EQ (e.button->iconColour, header->theme.dimText);
        e.button->setState (juce::Button::buttonOver);
        EXPECT_EQ (e.button->iconColour, header->theme.text);
        e.button->setState (juce::Button::buttonDown);
        EXPECT_EQ (e.button->iconColour, header->theme.text);
        e.button->setState (juce::Button::buttonNormal);
        EXPECT_EQ (e.button->iconColour, header->theme.dimText);
    }

    int settings = 0;
    header->onSettings = [&settings] { ++settings; };
    header->settingsButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (settings, 1);
}

TEST_F (HeaderTest, TakesClicksOnTheStripAndTheBlisterOnly)
{
    const auto header = makeHeader();
    const auto blister = header->bar.blister.getBounds();
    EXPECT_TRUE (header->hitTest (500, 20));
    EXPECT_TRUE (header->hitTest (10, 20));
    EXPECT_FALSE (header->hitTest (500, 40));
    EXPECT_FALSE (header->hitTest (blister.getRight() + 1, 40));
    EXPECT_TRUE (header->hitTest (blister.getCentreX(), 40));
    bool clicks = false, childClicks = false;
    header->getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_TRUE (clicks && childClicks);
}

TEST_F (HeaderTest, TooltipsOfTheRegistersAndThePresetSlot)
{
    const auto header = makeHeader();
    auto& cell = header->bar.compareCell;
    EXPECT_EQ (cell.registerButton (0).getTooltip(),
               "Register A: a cabinet to compare (1 on the keyboard). Drag onto another register, or right-click, "
               "to copy it there.");
    EXPECT_EQ (cell.registerButton (3).getTooltip(),
               "Register D: a cabinet to compare (4 on the keyboard). Drag onto another register, or right-click, "
               "to copy it there.");
    auto& slot = header->bar.presetSlot;
    EXPECT_EQ (slot.item.getTooltip(), "The preset: click for Default, the factory's by style, yours, save and revert");
    EXPECT_EQ (slot.previous.getTooltip(), "The previous preset");
    EXPECT_EQ (slot.next.getTooltip(), "The next preset");
}

TEST_F (HeaderTest, PaintsTheBarWithItsPieces)
{
    live.edit (3);
    const auto header = makeHeader();
    const auto image = header->createComponentSnapshot (header->getLocalBounds(), true, 1.0f);
    ASSERT_EQ (image.getWidth(), 960);
    ASSERT_EQ (image.getHeight(), 50);
    EXPECT_TRUE (testing_support::writeScreenshot (image, "header.png"));

    const auto within = [&image] (Rectangle<int> area, auto test) {
        return testing_support::boundsWhere (image.getClippedImage (area), test).has_value();
    };
    // The strip in the bar colour, nothing below it beside the blister.
    EXPECT_EQ (image.getPixelAt (600, 2), header->theme.background);
    EXPECT_EQ (image.getPixelAt (600, 45).getAlpha(), 0);
    // The word in orange, the playing register's outline in the accent, the dot of the
    // edited register in orange, the preset name in the resting text colour.
    const auto near = [] (juce::Colour want) {
        return [want] (juce::Colour c) {
            return std::abs (c.getRed() - want.getRed()) < 20 && std::abs (c.getGreen() - want.getGreen()) < 20
                && std::abs (c.getBlue() - want.getBlue()) < 20 && c.getAlpha() > 200;
        };
    };
    EXPECT_TRUE (within (header->instrument.getBounds(), near (orange)));
    auto& cell = header->bar.compareCell;
    const auto registerA = cell.registerButton (0).getBounds() + cell.getPosition();
    EXPECT_TRUE (within (registerA, near (header->theme.accent)));
    EXPECT_TRUE (within (registerA, near (orange)));
    const auto registerB = cell.registerButton (1).getBounds() + cell.getPosition();
    EXPECT_FALSE (within (registerB, near (orange)));
    auto& slot = header->bar.presetSlot;
    EXPECT_TRUE (within (slot.item.getBounds() + slot.getPosition(), near (header->theme.dimText)));
}
