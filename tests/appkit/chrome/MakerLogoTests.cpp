#include "appkit/chrome/MakerLogo.h"

#include "support/ImageInk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace quorvane::appkit::chrome;

namespace
{
void collectFills (const juce::Component& node, std::multiset<juce::uint32>& fills)
{
    if (const auto* shape = dynamic_cast<const juce::DrawableShape*> (&node))
        fills.insert (shape->getFill().colour.getARGB());
    for (const auto* child : node.getChildren())
        collectFills (*child, fills);
}

std::set<juce::uint32> fillsOf (const juce::Drawable& logo)
{
    std::multiset<juce::uint32> fills;
    collectFills (logo, fills);
    return { fills.begin(), fills.end() };
}

// The colour with red, green and blue scaled and rounded, alpha as it is.
juce::uint32 scaled (juce::uint32 argb, double factor)
{
    const auto channel = [argb, factor] (int shift) {
        return (juce::uint32) std::lround ((double) ((argb >> shift) & 0xff) * factor) << shift;
    };
    return (argb & 0xff000000) | channel (16) | channel (8) | channel (0);
}

class MakerLogo : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
};
}

TEST_F (MakerLogo, WhiteIsTheDrawingAsBuiltInThreeTones)
{
    const auto* logo = drawMakerLogo (juce::Colours::white);
    ASSERT_NE (logo, nullptr);
    const auto* composite = dynamic_cast<const juce::DrawableComposite*> (logo);
    ASSERT_NE (composite, nullptr);
    EXPECT_EQ (composite->getContentArea(), juce::Rectangle<float> (0, 0, 850, 865));
    EXPECT_EQ (fillsOf (*logo), (std::set<juce::uint32> { 0xffffffff, 0xff999999, 0xff444444 }));

    auto image = testing_support::clearImage (425, 433);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff1b1b22));
        logo->drawWithin (g, image.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    }
    for (const auto tone : { 0xffffffffu, 0xff999999u, 0xff444444u })
        EXPECT_TRUE (testing_support::hasColour (image, juce::Colour (tone)));
    EXPECT_TRUE (testing_support::writeScreenshot (image, "maker-logo.png"));
}

TEST_F (MakerLogo, OtherColoursAreCachedRecolouredCopies)
{
    const auto* white = drawMakerLogo (juce::Colours::white);
    const auto* orange = drawMakerLogo (juce::Colour (0xffff8a3d));
    ASSERT_NE (orange, nullptr);
    EXPECT_NE (orange, white);
    EXPECT_EQ (drawMakerLogo (juce::Colour (0xffff8a3d)), orange);
    EXPECT_NE (drawMakerLogo (juce::Colour (0xffff8a3c)), orange);
    // The base drawing is not touched by making copies.
    EXPECT_EQ (fillsOf (*white), (std::set<juce::uint32> { 0xffffffff, 0xff999999, 0xff444444 }));

    for (const juce::uint32 argb : { 0xffff8a3du, 0x80336699u, 0xff999999u, 0xff555555u })
    {
        const auto* logo = drawMakerLogo (juce::Colour (argb));
        ASSERT_NE (logo, nullptr);
        // Each tone is replaced once, so a colour equal to one of the tones still
        // gives three.
        EXPECT_EQ (fillsOf (*logo), (std::set<juce::uint32> { argb, scaled (argb, 0.8), scaled (argb, 0.45) }))
            << std::hex << argb;
    }

    auto image = testing_support::clearImage (425, 433);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff1b1b22));
        orange->drawWithin (g, image.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    }
    EXPECT_TRUE (testing_support::hasColour (image, juce::Colour (0xffff8a3d)));
    EXPECT_TRUE (testing_support::writeScreenshot (image, "maker-logo-orange.png"));
}

TEST (MakerLogoLifetime, CacheIsReleasedWhenJuceShutsDown)
{
    juce::Component::SafePointer<juce::Component> base, copy;
    {
        juce::ScopedJuceInitialiser_GUI gui;
        base = const_cast<juce::Drawable*> (drawMakerLogo (juce::Colours::white));
        copy = const_cast<juce::Drawable*> (drawMakerLogo (juce::Colours::red));
        ASSERT_NE (base, nullptr);
        ASSERT_NE (copy, nullptr);
    }
    EXPECT_EQ (base, nullptr);
    EXPECT_EQ (copy, nullptr);

    juce::ScopedJuceInitialiser_GUI gui;
    EXPECT_NE (drawMakerLogo (juce::Colours::red), nullptr);
}
