#include "appkit/chrome/BrandBlister.h"
#include "appkit/chrome/ChromeUnderline.h"
#include "appkit/chrome/HeaderShape.h"

#include "WidgetPaint.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace quorvane::appkit::chrome;
using chrome_testing::snapshot;

namespace
{
std::vector<juce::Point<float>> pointsOf (const juce::Path& path)
{
    std::vector<juce::Point<float>> points;
    for (juce::Path::Iterator it (path); it.next();)
        points.emplace_back (it.x1, it.y1);
    return points;
}

struct FakeMark : BlisterMark
{
    int preferredWidth (int height) const override { return height * 2; }
};

class HeaderShapeTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
    ChromeTheme theme;
};
}

TEST_F (HeaderShapeTest, BumpRampsBySmoothstepOver30PixelsEachSide)
{
    juce::Path shoulder;
    shoulder.startNewSubPath (0.0f, 34.0f);
    addBumpOutline (shoulder, true, 10.0f, 200.0f, 34.0f, 49.0f);
    const auto p = pointsOf (shoulder);
    ASSERT_EQ (p.size(), 1u + 1 + 30 + 1 + 30 + 1);
    EXPECT_EQ (p[1], juce::Point<float> (22.0f, 34.0f));         // 12 px at strip level
    EXPECT_EQ (p[16], juce::Point<float> (37.0f, 34.0f + 7.5f)); // half way down the ramp
    EXPECT_EQ (p[31], juce::Point<float> (52.0f, 49.0f));
    EXPECT_EQ (p[32], juce::Point<float> (168.0f, 49.0f));       // flat to w - 42
    EXPECT_NEAR (p[47].y, 34.0f + 7.5f, 1e-4f);
    EXPECT_EQ (p[62], juce::Point<float> (198.0f, 34.0f));
    EXPECT_EQ (p[63], juce::Point<float> (210.0f, 34.0f));

    juce::Path plain;
    plain.startNewSubPath (0.0f, 34.0f);
    addBumpOutline (plain, false, 0.0f, 100.0f, 34.0f, 49.0f);
    const auto q = pointsOf (plain);
    ASSERT_EQ (q.size(), 1u + 1 + 1 + 30 + 1);
    EXPECT_EQ (q[1], juce::Point<float> (0.0f, 49.0f)); // straight down at the left edge
    EXPECT_EQ (q[2], juce::Point<float> (58.0f, 49.0f));
}

TEST_F (HeaderShapeTest, BlisterFillsItsBumpInTheBarColour)
{
    const auto background = theme.background;
    for (const auto shoulder : { false, true })
    {
        BrandBlister blister (theme, { .leftShoulder = shoulder });
        blister.setSize (200, 50);
        const auto image = snapshot (blister);
        EXPECT_EQ (image.getPixelAt (100, 10), background);
        EXPECT_EQ (image.getPixelAt (100, 47), background);
        EXPECT_EQ (image.getPixelAt (100, 49).getAlpha(), 0); // the bump ends at height - 1
        EXPECT_EQ (image.getPixelAt (197, 45).getAlpha(), 0); // the right ramp has risen
        EXPECT_EQ (image.getPixelAt (197, 20), background);
        EXPECT_EQ (image.getPixelAt (4, 45).getAlpha() == 0, shoulder) << shoulder;
    }
}

TEST_F (HeaderShapeTest, BlisterInsetsAndSwapsItsContent)
{
    BrandBlister plain (theme, {});
    BrandBlister shouldered (theme, { .leftShoulder = true });
    plain.setSize (120, 50);
    shouldered.setSize (160, 50);
    FakeMark first;
    FakeMark second;

    plain.setContent (&first);
    EXPECT_EQ (first.inset, 5.0f);
    EXPECT_EQ (first.getParentComponent(), &plain);
    EXPECT_TRUE (first.isVisible());
    EXPECT_EQ (first.getBounds(), plain.getLocalBounds());
    plain.setSize (140, 50);
    EXPECT_EQ (first.getWidth(), 140);
    bool self = true, children = false;
    plain.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self); // only the content takes clicks
    EXPECT_TRUE (children);

    shouldered.setContent (&second);
    EXPECT_EQ (second.inset, 47.0f);

    plain.setContent (&second); // moves it over
    EXPECT_FALSE (first.inset.has_value());
    EXPECT_EQ (first.getParentComponent(), nullptr);
    EXPECT_EQ (second.inset, 5.0f);
    EXPECT_EQ (plain.content(), &second);

    auto doomed = std::make_unique<FakeMark>();
    plain.setContent (doomed.get());
    doomed.reset();
    EXPECT_EQ (plain.content(), nullptr);
    plain.setSize (100, 50); // lays out with nothing in it
}

TEST_F (HeaderShapeTest, UnderlineFollowsTheStripAndDipsAroundTheBlister)
{
    theme.line = juce::Colours::white;
    juce::Component bar;
    bar.setSize (400, 50);
    auto blister = std::make_unique<BrandBlister> (theme, HeaderMetrics {});
    ChromeUnderline underline (theme, {}, blister.get());
    bar.addAndMakeVisible (*blister);
    bar.addAndMakeVisible (underline);
    underline.setBounds (bar.getLocalBounds());
    bool self = true, children = true;
    underline.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children);

    const auto lineAt = [] (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y).getAlpha() >= 100; };
    blister->setBounds (0, 0, 150, 50);
    auto image = snapshot (underline);
    EXPECT_TRUE (lineAt (image, 300, 34) || lineAt (image, 300, 33));
    EXPECT_TRUE (lineAt (image, 60, 49) || lineAt (image, 60, 48));
    EXPECT_FALSE (lineAt (image, 60, 34) || lineAt (image, 60, 33));
    EXPECT_FALSE (lineAt (image, 0, 40)); // hugging the window's left side: no edge drawn

    blister->setBounds (100, 0, 150, 50); // moved right: the strip line leads up to it
    image = snapshot (underline);
    EXPECT_TRUE (lineAt (image, 50, 34) || lineAt (image, 50, 33));
    EXPECT_TRUE (lineAt (image, 160, 49) || lineAt (image, 160, 48));

    blister.reset();
    image = snapshot (underline);
    for (int x = 0; x < 400; x += 10)
        for (int y = 0; y < 50; ++y)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0);
}
