#include "panel/CabPickerDrawing.h"
#include "panel/IconCache.h"
#include "panel/IconDrawing.h"
#include "panel/MicIcons.h"
#include "panel/Palette.h"

#include "panel/ImageProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace
{
using namespace testing_support;
using Drawn = vantor::CabPickerDrawing::Drawn;

class IconDrawing : public ::testing::Test
{
protected:
    // The icon drawn through the screen back end into a transparent image.
    static juce::Image drawn (const char* name, std::uint32_t colour, int width, int height,
                              vantor::ui::Rectangle<float> area, float angle = 0, float pivotX = 0, float pivotY = 0)
    {
        return painted (width, height, [&] (juce::Graphics& g)
        {
            Drawn d (g);
            d.drawIcon (name, colour, area, angle, pivotX, pivotY);
        });
    }

    // A 36 x 96 picture at four times its size.
    static juce::Image large (const char* name, std::uint32_t colour = vantor::palette::orange)
    {
        return drawn (name, colour, 144, 384, { 0, 0, 144, 384 });
    }

    static juce::Colour at (const juce::Image& image, float x, float y) // in picture units
    {
        return image.getPixelAt ((int) (x * 4), (int) (y * 4));
    }

    juce::ScopedJuceInitialiser_GUI gui;
};

TEST_F (IconDrawing, RecolouringTakesOnlyPlainBlack)
{
    const std::string svg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">
        <defs><linearGradient id="g"><stop offset="0" stop-color="#000000"/><stop offset="1" stop-color="#000000"/></linearGradient></defs>
        <rect width="1" height="1" fill="#000000" fill-opacity="0.5" stroke="#000000" stroke-opacity="0.25"/>
        <rect width="1" height="1" fill="#ffffff" fill-opacity="0.2" stroke="none"/>
        <rect width="1" height="1" fill="#010000"/>
        <rect width="1" height="1" fill="url(#g)"/>
        <g><rect width="1" height="1" fill="#000000"/></g>
    </svg>)svg";
    const auto drawable = juce::Drawable::createFromImageData (svg.data(), svg.size());
    ASSERT_NE (drawable, nullptr);
    vantor::recolourBlack (*drawable, juce::Colour (0x80ff8a3d));

    std::vector<const juce::DrawableShape*> shapes;
    std::function<void (const juce::Component&)> collect = [&] (const juce::Component& c)
    {
        if (auto* s = dynamic_cast<const juce::DrawableShape*> (&c))
            shapes.push_back (s);
        for (auto* child : c.getChildren())
            collect (*child);
    };
    collect (*drawable);
    ASSERT_EQ (shapes.size(), 5u);

    const auto alpha = [] (const juce::FillType& f) { return f.colour.getAlpha(); };
    EXPECT_EQ (shapes[0]->getFill().colour.withAlpha (1.0f), juce::Colour (0xffff8a3d));
    EXPECT_NEAR (alpha (shapes[0]->getFill()), 0.5 * 0x80, 1);
    EXPECT_EQ (shapes[0]->getStrokeFill().colour.withAlpha (1.0f), juce::Colour (0xffff8a3d));
    EXPECT_NEAR (alpha (shapes[0]->getStrokeFill()), 0.25 * 0x80, 1);
    EXPECT_EQ (shapes[1]->getFill().colour.withAlpha (1.0f), juce::Colours::white);
    EXPECT_NEAR (alpha (shapes[1]->getFill()), 0.2 * 255, 1);
    EXPECT_EQ (shapes[2]->getFill().colour, juce::Colour (0xff010000));
    EXPECT_TRUE (shapes[3]->getFill().isGradient());
    EXPECT_EQ (shapes[4]->getFill().colour, juce::Colour (0x80ff8a3d));
}

// Black parts take the colour at their own opacity; the white sheen stays white.
TEST_F (IconDrawing, DrawnPictureIsRecoloured)
{
    const juce::Colour orange (vantor::palette::orange);
    const auto image = large ("md421");

    // The body, filled black at 0.3, and nothing else at that point.
    const auto body = at (image, 18, 30);
    EXPECT_NEAR (body.getAlpha(), 0.3 * 255, 3);
    EXPECT_NEAR (body.getRed(), orange.getRed(), 3);
    EXPECT_NEAR (body.getGreen(), orange.getGreen(), 3);
    EXPECT_NEAR (body.getBlue(), orange.getBlue(), 3);

    // The head's sheen: white at 0.2 over the head filled at 0.16.
    const auto sheen = at (image, 9.9f, 70);
    const double alpha = 0.2 + 0.16 * 0.8;
    EXPECT_NEAR (sheen.getAlpha(), alpha * 255, 3);
    EXPECT_NEAR (sheen.getBlue(), (0.2 * 255 + 0.16 * 0.8 * orange.getBlue()) / alpha, 3);

    // No part keeps its black.
    int darkest = 255;
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (data.getPixelColour (x, y).getAlpha() > 40)
                darkest = std::min<int> (darkest, data.getPixelColour (x, y).getRed());
    EXPECT_GE (darkest, 230);

    // The silhouette is opaque in the colour.
    EXPECT_EQ (at (large ("md421-solid"), 18, 30), orange);
    EXPECT_EQ (at (large ("md421-solid"), 9.9f, 70), orange);
}

TEST_F (IconDrawing, NothingIsDrawnForUnknownNamesOrAnAreaWithoutSize)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (const char* name : { "nope", "-solid", "nope-solid", "" })
        EXPECT_TRUE (inkBounds (drawn (name, 0xffffffff, 40, 100, { 0, 0, 36, 96 })).isEmpty()) << name;

    // Left to the toolkit, a negative size would draw the picture upside down.
    const vantor::ui::Rectangle<float> areas[] {
        { 0, 0, 0, 96 }, { 0, 0, 36, 0 }, { 10, 10, 0, 0 }, { 40, 98, -36, -96 }, { 40, 0, -36, 96 },
        { nan, 0, 36, 96 }, { 0, 0, inf, 96 }, { 0, 0, 36, nan },
    };
    for (const auto& area : areas)
        EXPECT_TRUE (inkBounds (drawn ("u87", 0xffffffff, 40, 100, area)).isEmpty()) << area.x << " " << area.w << " x " << area.h;
    EXPECT_TRUE (inkBounds (drawn ("u87", 0xffffffff, 40, 100, { 0, 0, 36, 96 }, nan)).isEmpty());
    EXPECT_TRUE (inkBounds (drawn ("u87", 0xffffffff, 40, 100, { 0, 0, 36, 96 }, 1, inf, 0)).isEmpty());
}

// The 36 x 96 view box is fitted uniformly and centred: a tall area fits its width,
// a wide one its height. The ink is where the picture's own bounds land.
TEST_F (IconDrawing, PictureIsFittedIntoTheArea)
{
    const auto drawable = juce::Drawable::createFromImageData (vantor::iconSvg ("re20-solid"),
                                                               std::strlen (vantor::iconSvg ("re20-solid")));
    const auto picture = drawable->getDrawableBounds();

    struct Case
    {
        vantor::ui::Rectangle<float> area;
        float scale, x, y; // where the view box lands
    };
    const Case cases[] {
        { { 20, 0, 72, 400 }, 2.0f, 20, 104 },  // tall: width-fitted, centred vertically
        { { 0, 40, 400, 192 }, 2.0f, 164, 40 }, // wide: height-fitted, centred horizontally
    };
    for (const auto& c : cases)
    {
        const auto ink = inkBounds (drawn ("re20-solid", 0xffffffff, 400, 400, c.area), 128);
        EXPECT_NEAR (ink.getX(), c.x + picture.getX() * c.scale, 1.5);
        EXPECT_NEAR (ink.getRight(), c.x + picture.getRight() * c.scale, 1.5);
        EXPECT_NEAR (ink.getY(), c.y + picture.getY() * c.scale, 1.5);
        EXPECT_NEAR (ink.getBottom(), c.y + picture.getBottom() * c.scale, 1.5);
    }
}

// Rotation is clockwise about the pivot. The bulky head is low in the upright
// picture; turned a quarter clockwise about the area's centre, it points left.
TEST_F (IconDrawing, PictureTurnsAboutThePivot)
{
    const vantor::ui::Rectangle<float> area { 92, 12, 96, 256 }; // centred on (140, 140)
    const auto upright = drawn ("d112-solid", 0xffffffff, 280, 280, area);
    EXPECT_EQ (maxDifference (upright, drawn ("d112-solid", 0xffffffff, 280, 280, area, 0, 7, -30)), 0);

    const auto turned = drawn ("d112-solid", 0xffffffff, 280, 280, area, std::numbers::pi_v<float> / 2, 140, 140);
    const auto u = inkCentroid (upright) - juce::Point<double> (140, 140);
    const auto t = inkCentroid (turned) - juce::Point<double> (140, 140);
    ASSERT_GT (u.y, 10);
    EXPECT_NEAR (t.x, -u.y, 1.0);
    EXPECT_NEAR (t.y, u.x, 1.0);

    const auto ink = inkBounds (turned, 128), uprightInk = inkBounds (upright, 128);
    EXPECT_NEAR (ink.getWidth(), uprightInk.getHeight(), 2);
    EXPECT_NEAR (ink.getHeight(), uprightInk.getWidth(), 2);
}

// A fade asks for a new colour every frame: the recoloured copies kept stay within
// their limit, and a colour dropped meanwhile is drawn as before when it comes back.
TEST_F (IconDrawing, RecolouredCopiesStayBoundedThroughAFade)
{
    const auto first = large ("u87", 0xff000001);
    for (std::uint32_t i = 0; i < 2 * vantor::colouredIconLimit; ++i)
    {
        large ("u87", 0xff000001 + (i << 8));
        EXPECT_LE (vantor::colouredIconCount(), vantor::colouredIconLimit);
    }
    EXPECT_EQ (maxDifference (large ("u87", 0xff000001), first), 0);
}

// A sheet of every picture, plain and solid, in the panel's colours, for a person
// to look at.
TEST_F (IconDrawing, WritesASheetToLookAt)
{
    const char* const models[] { "md421", "sm57", "re20", "d112", "u87", "u47", "ribbon", "e906" };
    auto sheet = painted (8 * 88, 3 * 200, [&] (juce::Graphics& g)
    {
        g.fillAll (juce::Colour (vantor::palette::nearBlack));
        Drawn d (g);
        for (int i = 0; i < 8; ++i)
        {
            const float x = (float) i * 88 + 8;
            const auto solid = std::string (models[i]) + "-solid";
            d.drawIcon (models[i], vantor::palette::orange, { x, 8, 72, 192 }, 0, 0, 0);
            d.drawIcon (solid, vantor::palette::nearBlack, { x, 208, 72, 192 }, 0, 0, 0);
            d.drawIcon (models[i], vantor::palette::lilac, { x, 208, 72, 192 }, 0, 0, 0);
            d.drawIcon (models[i], vantor::palette::text, { x + 24, 400, 27, 72 }, 0.5f, x + 37.5f, 467.7f);
            d.drawIcon (models[i], vantor::palette::dimmerText, { x + 24, 490, 27, 72 }, -0.8f, x + 37.5f, 557.7f);
        }
    });
    EXPECT_TRUE (writePng (sheet, screenshotFile ("mic-icons.png")));
}
}
