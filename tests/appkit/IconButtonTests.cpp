#include "appkit/IconButton.h"

#include "chrome/WidgetPaint.h"
#include "support/ImageInk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using quorvane::appkit::IconButton;
using chrome_testing::near;
using chrome_testing::paintedAs;
using chrome_testing::sameImage;

namespace
{
class IconButtonTest : public ::testing::Test
{
protected:
    juce::Image paint (IconButton& button, juce::Button::ButtonState state = juce::Button::buttonNormal,
                       juce::Colour behind = juce::Colours::transparentBlack)
    {
        auto image = testing_support::clearImage (button.getWidth(), button.getHeight());
        juce::Graphics g (image);
        g.fillAll (behind);
        button.setState (state);
        button.paintEntireComponent (g, false);
        button.setState (juce::Button::buttonNormal);
        return image;
    }

    static std::unique_ptr<IconButton> sized (int kind)
    {
        auto button = std::make_unique<IconButton> (kind);
        button->setSize (30, 30);
        return button;
    }

    static int strongestAlpha (const juce::Image& image)
    {
        auto best = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                best = std::max (best, (int) image.getPixelAt (x, y).getAlpha());
        return best;
    }

    juce::ScopedJuceInitialiser_GUI gui;
};
}

TEST_F (IconButtonTest, StartsWithItsDefaults)
{
    IconButton button (4);
    EXPECT_EQ (button.getName(), "icon");
    EXPECT_EQ (button.kind, 4);
    EXPECT_EQ (button.iconColour, juce::Colour (0xffc0c0c8));
    EXPECT_EQ (button.boxColour, juce::Colour (0xff1b1b1f));
    EXPECT_FALSE (button.boxed);
    EXPECT_EQ (button.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    EXPECT_TRUE (button.getTooltip().isEmpty());
}

TEST_F (IconButtonTest, ScalesTheGridIntoTheButton)
{
    EXPECT_EQ (IconButton::iconArea ({ 0, 0, 30, 30 }, false), juce::Rectangle<float> (6, 6, 18, 18));
    const auto boxed = IconButton::iconArea ({ 0, 0, 30, 30 }, true);
    EXPECT_NEAR (boxed.getWidth(), 13.2f, 1e-4f);
    EXPECT_NEAR (boxed.getX(), 8.4f, 1e-4f);
    EXPECT_EQ (IconButton::iconArea ({ 0, 0, 4, 1 }, false).getHeight(), 0.6f);

    // The full-screen corners span grid 4..20: 3/4 px per unit from 6 px, plus the 2 px stroke.
    auto button = sized (8);
    const auto ink = testing_support::inkBounds (paint (*button));
    ASSERT_TRUE (ink.has_value());
    EXPECT_EQ (*ink, juce::Rectangle<int> (8, 8, 14, 14));
}

TEST_F (IconButtonTest, UnknownKindsDrawTheDownloadTray)
{
    auto tray = sized (1);
    const auto expected = paint (*tray);
    for (const auto kind : { -1, 10, 99 })
    {
        auto button = sized (kind);
        EXPECT_TRUE (sameImage (paint (*button), expected)) << kind;
    }
    auto upload = sized (0);
    EXPECT_FALSE (sameImage (paint (*upload), expected));
}

TEST_F (IconButtonTest, AnticlockwiseArrowIsTheClockwiseOneMirrored)
{
    auto clockwise = sized (3);
    auto anticlockwise = sized (2);
    const auto a = paint (*clockwise);
    const auto b = paint (*anticlockwise);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_TRUE (near (a.getPixelAt (x, y), b.getPixelAt (29 - x, y), 40)) << x << "," << y;
}

TEST_F (IconButtonTest, TheGearHasATrueHole)
{
    auto gear = sized (4);
    const auto image = paint (*gear, juce::Button::buttonNormal, juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (15, 15), juce::Colours::red);
    EXPECT_TRUE (near (image.getPixelAt (15, 10), gear->iconColour, 60)); // on the ring
    EXPECT_EQ (image.getPixelAt (15, 2), juce::Colours::red);            // beyond the teeth
}

TEST_F (IconButtonTest, StatesWashTheButtonAndDimTheIcon)
{
    auto button = sized (9);
    const auto resting = paint (*button);
    const auto over = paint (*button, juce::Button::buttonOver);
    const auto down = paint (*button, juce::Button::buttonDown);
    EXPECT_EQ (resting.getPixelAt (3, 15).getAlpha(), 0);
    EXPECT_EQ (over.getPixelAt (3, 15), juce::Colours::white.withAlpha ((juce::uint8) 0x1e));
    // Pressed counts as highlighted too, as the button paints it; pressed alone washes less.
    EXPECT_EQ (down.getPixelAt (3, 15), over.getPixelAt (3, 15));
    auto pressedOnly = testing_support::clearImage (30, 30);
    {
        juce::Graphics g (pressedOnly);
        button->paintButton (g, false, true);
    }
    EXPECT_EQ (pressedOnly.getPixelAt (3, 15), juce::Colours::white.withAlpha ((juce::uint8) 0x14));
    EXPECT_NEAR (strongestAlpha (resting), 0.82 * 255, 2);
    EXPECT_EQ (strongestAlpha (over), 255);

    button->setEnabled (false);
    EXPECT_NEAR (strongestAlpha (paint (*button)), 0.35 * 255, 2);
    EXPECT_LT (strongestAlpha (paint (*button, juce::Button::buttonOver)), 0.45 * 255);
}

TEST_F (IconButtonTest, BoxedButtonsSitOnAnOutlinedBox)
{
    auto button = sized (6);
    button->boxed = true;
    const auto image = paint (*button);
    EXPECT_EQ (image.getPixelAt (4, 15), button->boxColour);
    EXPECT_TRUE (near (image.getPixelAt (0, 15), button->iconColour.withAlpha (0.85f), 120));
    EXPECT_GT (image.getPixelAt (0, 15).getAlpha(), 60);
    EXPECT_FALSE (sameImage (paint (*button, juce::Button::buttonOver), image));
}
