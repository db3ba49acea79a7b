#include "appkit/chrome/FlatItem.h"

#include "WidgetPaint.h"
#include "appkit/EmbeddedTypeface.h"
#include "appkit/chrome/TrackedText.h"
#include "support/ImageInk.h"

#include <gtest/gtest.h>

using namespace quorvane::appkit;
using namespace quorvane::appkit::chrome;
using chrome_testing::near;
using chrome_testing::paintedAs;

namespace
{
class FlatItemTest : public ::testing::Test
{
protected:
    FlatItemTest()
    {
        theme.text = juce::Colour (0xff00ff00);
        theme.dimText = juce::Colour (0xff0000ff);
    }

    juce::ScopedJuceInitialiser_GUI gui;
    ChromeTheme theme = withResolvedTypeface ({});
};

// The strongest pixel's colour: the colour text is drawn in.
juce::Colour strongest (const juce::Image& image)
{
    juce::Colour best;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > best.getAlpha())
                best = image.getPixelAt (x, y);
    return best;
}
}

TEST_F (FlatItemTest, MeasuresInItsOwnTrackedFont)
{
    FlatItem item (theme);
    EXPECT_FLOAT_EQ (item.fontHeight, 12.0f);
    EXPECT_EQ (item.font().getTypefaceName(), "Michroma");
    EXPECT_FLOAT_EQ (item.font().getHeight(), 12.0f);
    EXPECT_FLOAT_EQ (item.textWidth ("Warm Bass"), trackedWidth ("Warm Bass", item.font(), 0.06f));
    EXPECT_FLOAT_EQ (item.captionGap(), 0.45f * 12.0f);
}

TEST_F (FlatItemTest, ShortensTooLongTextsWithDots)
{
    FlatItem item (theme, 12.0f, true);
    item.setButtonText ("Warm Bass");
    const auto whole = item.textWidth ("Warm Bass");
    const auto warmDots = item.textWidth ("Warm...");

    struct Case
    {
        float available;
        const char* shown;
    };
    const Case cases[] = {
        { whole, "Warm Bass" },
        { whole + 20.0f, "Warm Bass" },
        { warmDots + 0.5f, "Warm..." }, // "Warm " loses its blank before the dots
        { item.textWidth ("Warm Ba...") + 0.5f, "Warm Ba..." },
        { 3.0f, "..." },
        { -5.0f, "..." },
    };
    for (const auto& c : cases)
        EXPECT_EQ (item.shownText (c.available), c.shown) << c.available;

    item.elide = false;
    EXPECT_EQ (item.shownText (3.0f), "Warm Bass");
}

TEST_F (FlatItemTest, DrawsCentredBrighterUnderThePointerAndFadedWhenDisabled)
{
    FlatItem item (theme, 12.0f, true);
    item.setButtonText ("Warm");
    item.setSize (120, 26);

    const auto resting = paintedAs (item, juce::Button::buttonNormal);
    const auto ink = testing_support::inkBounds (resting);
    ASSERT_TRUE (ink.has_value());
    EXPECT_NEAR (ink->toFloat().getCentreX(), 60.0f, 2.0f);
    EXPECT_NEAR (ink->toFloat().getCentreY(), 13.0f, 2.0f);
    EXPECT_TRUE (near (strongest (resting), theme.dimText, 8));
    EXPECT_TRUE (near (strongest (paintedAs (item, juce::Button::buttonOver)), theme.text, 8));

    item.setEnabled (false);
    EXPECT_NEAR (strongest (paintedAs (item, juce::Button::buttonNormal)).getAlpha(), 0.4 * 255, 4);
}

TEST_F (FlatItemTest, ACaptionLeadsAtHalfStrengthAndTheGroupIsCentred)
{
    FlatItem item (theme);
    item.setButtonText ("Warm");
    item.caption = "Rock";
    item.setSize (200, 26);

    const auto image = paintedAs (item, juce::Button::buttonNormal);
    const auto ink = testing_support::boundsWhere (image, [] (juce::Colour c) { return c.getAlpha() > 20; });
    ASSERT_TRUE (ink.has_value());
    EXPECT_NEAR (ink->toFloat().getCentreX(), 100.0f, 2.0f);

    const auto captionEnd = (int) ((float) ink->getX() + item.textWidth ("Rock"));
    const auto captionPart = image.getClippedImage ({ 0, 0, captionEnd, 26 });
    const auto textPart = image.getClippedImage ({ captionEnd + 2, 0, 200 - captionEnd - 2, 26 });
    EXPECT_NEAR (strongest (captionPart).getAlpha(), 128, 8);
    EXPECT_EQ (strongest (textPart).getAlpha(), 255);
}
