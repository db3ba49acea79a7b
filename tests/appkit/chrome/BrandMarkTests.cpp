#include "appkit/chrome/BrandMark.h"

#include "support/ImageInk.h"
#include "appkit/LinkOpener.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace quorvane::appkit;
using namespace quorvane::appkit::chrome;

namespace
{
constexpr ProductIdentity brandIdentity { .maker = "Tallowmere", .product = "Bass Loftwright",
                                     .page = "https://maker.example/quorvane/bass-loftwright" };

juce::MouseEvent mouseAt (BrandMark& mark, juce::Point<float> position)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), position, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
             &mark, &mark, now, { 5.0f, 5.0f }, now, 1, false };
}

juce::Image paint (BrandMark& mark, juce::Colour background = juce::Colours::transparentBlack)
{
    auto image = testing_support::clearImage (mark.getWidth(), mark.getHeight());
    juce::Graphics g (image);
    g.fillAll (background);
    mark.paint (g);
    return image;
}

class BrandMarkTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
};
}

TEST_F (BrandMarkTest, ShowsApostrophesTypographicallyButLeavesThePageAlone)
{
    constexpr ProductIdentity withApostrophes { .maker = "O'Rourke's Works", .product = "Bass 'Loft'",
                                                .page = "https://maker.example/o'rourke?from='x'" };
    const BrandMark mark (withApostrophes);
    EXPECT_EQ (mark.makerName, juce::String::fromUTF8 ("O\xe2\x80\x99Rourke\xe2\x80\x99s Works"));
    EXPECT_EQ (mark.productName, juce::String::fromUTF8 ("Bass \xe2\x80\x99Loft\xe2\x80\x99"));
    EXPECT_EQ (mark.pageUrl, "https://maker.example/o'rourke?from='x'");
}

TEST_F (BrandMarkTest, MeasuresItsLinesAndTheFontsExtents)
{
    const BrandMark mark (brandIdentity);
    EXPECT_GT (mark.nameRun.width, 0.0f);
    EXPECT_GT (mark.productRun.width, mark.nameRun.width);
    EXPECT_GT (mark.nameRun.ascent, 50.0f);
    EXPECT_LT (mark.nameRun.ascent, 100.0f);
    EXPECT_GT (mark.productRun.ascent, 0.0f);
    // Only the product line has a descender (the g); the name's round letters
    // overshoot the baseline a little.
    EXPECT_LT (mark.nameRun.descent, 2.0f);
    EXPECT_GT (mark.productRun.descent, 5.0f);
    EXPECT_GT (mark.ascenderRatio, 0.5f);
    EXPECT_LT (mark.ascenderRatio, 1.0f);
    EXPECT_GT (mark.descenderRatio, 0.05f);
    EXPECT_LT (mark.descenderRatio, 0.5f);
}

TEST_F (BrandMarkTest, NoRoomAtElevenPixelsOrLess)
{
    BrandMark mark (brandIdentity);
    mark.setSize (200, 11);
    for (const int height : { -3, 0, 5, 11 })
    {
        EXPECT_FALSE (mark.geometryFor (height).has_value()) << height;
        mark.compact = 0;
        EXPECT_EQ (mark.preferredWidth (height), 36);
        mark.compact = 1;
        EXPECT_EQ (mark.preferredWidth (height), 10);
    }
    EXPECT_FALSE (testing_support::inkBounds (paint (mark)).has_value());
}

TEST_F (BrandMarkTest, UnusableMeasurementsGiveNoGeometry)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::function<void (BrandMark&)>> breakages {
        [] (BrandMark& m) { m.ascenderRatio = 0.0f; },
        [] (BrandMark& m) { m.descenderRatio = -0.1f; },
        [] (BrandMark& m) { m.lineFactor = 0.8f; },
        [] (BrandMark& m) { m.lineFactor = 1e31f; },
        [] (BrandMark& m) { m.nameRun.width = 0.0f; },
        [nan] (BrandMark& m) { m.productRun.width = nan; },
        [] (BrandMark& m) { m.productRun.ascent = 0.0f; },
        [] (BrandMark& m) { m.productRun.descent = -1.0f; },
    };
    for (std::size_t i = 0; i < breakages.size(); ++i)
    {
        BrandMark mark (brandIdentity);
        ASSERT_TRUE (mark.geometryFor (40).has_value());
        breakages[i] (mark);
        EXPECT_FALSE (mark.geometryFor (40).has_value()) << i;
        EXPECT_EQ (mark.preferredWidth (40), 94) << i;
    }
}

TEST_F (BrandMarkTest, LayoutFollowsFromTheHeightAndInset)
{
    BrandMark mark (brandIdentity);
    const auto geo = mark.geometryFor (40);
    ASSERT_TRUE (geo);
    EXPECT_EQ (geo->logo, juce::Rectangle<float> (47, 5, 29, 29));
    EXPECT_FLOAT_EQ (geo->textX, 47 + 29 + 18);
    const auto text = std::max (geo->nameWidth, geo->productWidth);
    ASSERT_TRUE (geo->icon);
    EXPECT_EQ (*geo->icon, juce::Rectangle<float> (94 + text + 18, 5, 29, 29));
    EXPECT_EQ (mark.preferredWidth (40), (int) std::ceil ((29 + 18) * 2 + text + 2));

    mark.inset = 5.0f;
    mark.compact = 1;
    const auto compact = mark.geometryFor (40);
    ASSERT_TRUE (compact);
    EXPECT_EQ (compact->logo, juce::Rectangle<float> (5, 5, 29, 29));
    EXPECT_FLOAT_EQ (compact->textX, 5 + 29 + 10);
    EXPECT_FALSE (compact->icon.has_value());
    EXPECT_EQ (mark.preferredWidth (40), (int) std::ceil (29 + 10 + text + 2));
}

TEST_F (BrandMarkTest, BothLinesFitBesideTheLogoWhateverTheirLengths)
{
    struct Case
    {
        const char* maker;
        const char* product;
        BrandMark::Clamp clamp;
    };
    const Case cases[] {
        { "Tallowmere", "Bass Loftwright", BrandMark::Clamp::low },
        { "Tallowmere", "Loftwright", BrandMark::Clamp::inRange },
        { "A Very Long Maker Name", "Amp", BrandMark::Clamp::high },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.product);
        BrandMark mark (ProductIdentity { .maker = c.maker, .product = c.product, .page = {} });
        for (const int height : { 12, 30, 48, 120 })
        {
            const auto geo = mark.geometryFor (height);
            ASSERT_TRUE (geo) << height;
            EXPECT_EQ (geo->clamp, c.clamp);
            const float o = (float) height - 11.0f;
            const float nameTop = geo->nameBaseline - mark.nameRun.ascent / 100.0f * geo->nameHeight;
            const float productBottom = geo->productBaseline + mark.productRun.descent / 100.0f * geo->productHeight;
            EXPECT_GE (nameTop, 5.0f - 1e-3f);
            EXPECT_LE (productBottom, 5.0f + o + 1e-3f);
            EXPECT_LT (geo->nameBaseline, geo->productBaseline - mark.productRun.ascent / 100.0f * geo->productHeight);
            EXPECT_GE (geo->productHeight, 0.9f * geo->nameHeight - 1e-4f);
            EXPECT_LE (geo->productHeight, mark.lineFactor * geo->nameHeight + 1e-4f);
        }
    }
}

TEST_F (BrandMarkTest, PaintsLogoWordmarkAndIcon)
{
    std::vector<bool> iconCalls;
    BrandMark mark (brandIdentity, [&iconCalls] (juce::Graphics& g, juce::Rectangle<float> area, bool hovered) {
        iconCalls.push_back (hovered);
        g.setColour (juce::Colours::red);
        g.fillEllipse (area);
    });
    mark.nameColour = juce::Colour (0xffe8e8ee);
    mark.productColour = juce::Colour (0xffff8a3d);
    mark.inset = 5.0f;
    mark.setSize (mark.preferredWidth (64), 64);
    const auto geo = *mark.geometryFor (64);
    const auto image = paint (mark, juce::Colour (0xff15151b));
    EXPECT_TRUE (testing_support::writeScreenshot (image, "brand-mark.png"));

    ASSERT_EQ (iconCalls, std::vector<bool> { false });
    const auto logo = testing_support::boundsWhere (image, [] (juce::Colour c) { return c == juce::Colours::white; });
    ASSERT_TRUE (logo);
    EXPECT_TRUE (geo.logo.expanded (1.0f).contains (logo->toFloat()));
    const auto name = testing_support::boundsWhere (image, [] (juce::Colour c) { return c == juce::Colour (0xffe8e8ee); });
    const auto product = testing_support::boundsWhere (image, [] (juce::Colour c) { return c == juce::Colour (0xffff8a3d); });
    ASSERT_TRUE (name && product);
    EXPECT_NEAR (name->getX(), geo.textX, 1.5f);
    EXPECT_NEAR (product->getX(), geo.textX, 1.5f);
    EXPECT_LT (name->getBottom(), product->getY());
    const auto icon = testing_support::boundsWhere (image, [] (juce::Colour c) { return c == juce::Colours::red; });
    ASSERT_TRUE (icon);
    EXPECT_TRUE (geo.icon->expanded (1.0f).contains (icon->toFloat()));

    mark.compact = 1;
    mark.setSize (mark.preferredWidth (64), 64);
    const auto compact = paint (mark, juce::Colour (0xff15151b));
    EXPECT_EQ (iconCalls.size(), 1u);
    EXPECT_TRUE (testing_support::writeScreenshot (compact, "brand-mark-compact.png"));
}

TEST_F (BrandMarkTest, HoverBrightensOrUsesTheHoverColours)
{
    BrandMark mark (brandIdentity);
    mark.nameColour = juce::Colour (0xff406080);
    mark.productColour = juce::Colour (0xff604020);
    mark.setSize (mark.preferredWidth (120), 120);
    const auto has = [] (const juce::Image& image, juce::Colour c) { return testing_support::hasColour (image, c); };

    mark.mouseEnter (mouseAt (mark, { 5, 5 }));
    EXPECT_TRUE (mark.hovered);
    auto image = paint (mark);
    EXPECT_TRUE (has (image, mark.nameColour.brighter (0.3f)));
    EXPECT_TRUE (has (image, mark.productColour.brighter (0.3f)));
    EXPECT_FALSE (has (image, mark.nameColour));

    mark.nameHoverColour = juce::Colour (0xff00ff00);
    mark.productHoverColour = juce::Colour (0xffff0000);
    image = paint (mark);
    EXPECT_TRUE (has (image, juce::Colour (0xff00ff00)));
    EXPECT_TRUE (has (image, juce::Colour (0xffff0000)));

    mark.mouseExit (mouseAt (mark, { 500, 5 }));
    EXPECT_FALSE (mark.hovered);
    image = paint (mark);
    EXPECT_TRUE (has (image, mark.nameColour));
    EXPECT_TRUE (has (image, mark.productColour));
}

TEST_F (BrandMarkTest, OpensThePageOnlyOnAReleaseInside)
{
    BrandMark mark (brandIdentity);
    mark.setSize (200, 40);
    std::vector<juce::String> opened;
    mark.openPage = [&opened] (const juce::URL& page) { opened.push_back (page.toString (true)); };

    mark.mouseUp (mouseAt (mark, { 250, 20 }));
    mark.mouseUp (mouseAt (mark, { 100, -1 }));
    EXPECT_TRUE (opened.empty());
    mark.mouseUp (mouseAt (mark, { 100, 20 }));
    EXPECT_EQ (opened, std::vector<juce::String> { "https://maker.example/quorvane/bass-loftwright" });

    mark.openPage = nullptr;
    mark.mouseUp (mouseAt (mark, { 100, 20 }));
}

TEST_F (BrandMarkTest, ByDefaultOpensOnlyHttpsPagesThroughTheLinkOpener)
{
    std::vector<juce::StringArray> run;
    detail::setCommandRunner ([&run] (const juce::StringArray& command) {
        run.push_back (command);
        return true;
    });

    BrandMark secure (brandIdentity);
    secure.setSize (200, 40);
    secure.mouseUp (mouseAt (secure, { 100, 20 }));

    for (const char* page : { "http://maker.example/page", "file:///etc/passwd", "https://maker.example/x;$(reboot) y" })
    {
        BrandMark other (ProductIdentity { .maker = "M", .product = "P", .page = page });
        other.setSize (200, 40);
        other.mouseUp (mouseAt (other, { 100, 20 }));
    }
    detail::setCommandRunner ({});

    ASSERT_EQ (run.size(), 1u);
    EXPECT_EQ (run[0], juce::StringArray ({ "xdg-open", "https://maker.example/quorvane/bass-loftwright" }));
}
