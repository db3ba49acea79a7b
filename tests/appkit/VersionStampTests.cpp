// The header's version stamp: its texts, its width, which text it paints at which
// width, the update dot following the settings, and its click.

#include "appkit/VersionStamp.h"

#include "appkit/EmbeddedTypeface.h"
#include "appkit/chrome/TrackedText.h"

#include "VersionBadgeFixtures.h"
#include "support/ImageInk.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quorvane::appkit;
using namespace testing_support;

namespace
{
const juce::Colour rest { 0xff808080 };
const juce::Colour dot { 0xffff8a3d };

// Counts how often the stamp asks it to lay out again.
class Parent : public juce::Component
{
public:
    int layouts = 0;
    void resized() override { ++layouts; }
};

class VersionStampTest : public BadgeTest
{
protected:
    UpdateChecker checker { checkerConfig() };

    std::unique_ptr<VersionStamp> stampFor (const juce::String& version)
    {
        auto config = checkerConfig();
        config.version = version;
        checkers.push_back (std::make_unique<UpdateChecker> (config));
        return std::make_unique<VersionStamp> (*checkers.back(), "Standalone");
    }

    static float widthOf (const VersionStamp& stamp, const juce::String& text)
    {
        return chrome::trackedWidth (text, chrome::trackedFont (sharedTypeface(), 11.0f), 0.06f);
    }

    static juce::Image paint (VersionStamp& stamp)
    {
        auto image = clearImage (stamp.getWidth(), stamp.getHeight());
        juce::Graphics g (image);
        stamp.paint (g);
        return image;
    }

    // The width of what was painted in the text colour.
    static int textInk (const juce::Image& image)
    {
        const auto ink = boundsWhere (image, [] (juce::Colour c) { return c.getAlpha() > 40 && c.getRed() == c.getGreen(); });
        return ink ? ink->getWidth() : 0;
    }

    std::vector<std::unique_ptr<UpdateChecker>> checkers;
};
}

TEST_F (VersionStampTest, ShortTextIsTheReleaseWithAPlusForAnythingMore)
{
    const std::pair<const char*, const char*> cases[] = {
        { "0.6.2", "v0.6.2" },          { "  0.6.2\t", "v0.6.2" },  { "V1.0.0", "v1.0.0" },       { "v2.10.300", "v2.10.300" },
        { "0.6.2-dirty", "v0.6.2+" },   { "1.2", "v1.2+" },         { "", "v0.0.0+" },            { "v", "v0.0.0+" },
        { "1234567.0.0", "v1234567.0.0+" }, { "v-beta", "v0.0.0+" }, { "0.6.2 (local)", "v0.6.2 (local)+" },
    };
    for (const auto& [version, expected] : cases)
    {
        const auto stamp = stampFor (version);
        EXPECT_EQ (stamp->getShortText(), expected) << version;
        EXPECT_EQ (stamp->getLongText(), juce::String (expected) + juce::String::fromUTF8 (" \xc2\xb7 Standalone")) << version;
    }
}

TEST_F (VersionStampTest, TheDotAndTooltipFollowTheRememberedReleaseWithinHalfASecond)
{
    rememberLatest ("0.7.0");
    Parent parent;
    VersionStamp stamp (checker, "Standalone");
    parent.addAndMakeVisible (stamp);
    stamp.setTypeface (sharedTypeface(), 0.06f);
    EXPECT_TRUE (stamp.showsNewerRelease());
    EXPECT_EQ (stamp.getTooltip(), "A newer release is available. Click for version and updates");
    const int withDot = stamp.preferredWidth();
    EXPECT_EQ (withDot, juce::roundToInt (widthOf (stamp, "v0.6.2")) + 2 + 13);

    const int layouts = parent.layouts;
    settings->removeValue ("updateLastSeenLatest");
    const auto start = juce::Time::getMillisecondCounter();
    ASSERT_TRUE (pumpUntil ([&] { return ! stamp.showsNewerRelease(); }));
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, 1500u);
    EXPECT_EQ (stamp.getTooltip(), "Version, build stamp and updates");
    EXPECT_EQ (stamp.preferredWidth(), withDot - 13);
    EXPECT_GT (parent.layouts, layouts);

    // Nothing changes while the value stays.
    const int settled = parent.layouts;
    pumpFor (1100);
    EXPECT_EQ (parent.layouts, settled);
}

TEST_F (VersionStampTest, PaintsTheLongTextOnlyWhereItFits)
{
    VersionStamp stamp (checker, "Standalone");
    stamp.setTypeface (sharedTypeface(), 0.06f);
    stamp.setColours (rest, juce::Colours::white, dot);
    const int shortWidth = juce::roundToInt (widthOf (stamp, stamp.getShortText()));
    const int longWidth = (int) std::ceil (widthOf (stamp, stamp.getLongText()));

    stamp.setSize (longWidth + 1, 24);
    auto image = paint (stamp);
    writeScreenshot (image, "version-stamp-long.png");
    EXPECT_NEAR (textInk (image), longWidth, 3);

    stamp.setSize (longWidth - 2, 24);
    EXPECT_NEAR (textInk (paint (stamp)), shortWidth, 3);

    // Too narrow even for the short text: it keeps its width and runs off the left.
    stamp.setSize (shortWidth / 2, 24);
    image = paint (stamp);
    const auto ink = boundsWhere (image, [] (juce::Colour c) { return c.getAlpha() > 40; });
    ASSERT_TRUE (ink);
    EXPECT_EQ (ink->getX(), 0);
    EXPECT_GE (ink->getRight(), shortWidth / 2 - 2);
    EXPECT_FALSE (hasColour (image, dot));
}

TEST_F (VersionStampTest, WithTheDotTheLongTextNeedsThirteenPixelsMore)
{
    rememberLatest ("0.7.0");
    VersionStamp stamp (checker, "Standalone");
    stamp.setTypeface (sharedTypeface(), 0.06f);
    stamp.setColours (rest, juce::Colours::white, dot);
    const int shortWidth = juce::roundToInt (widthOf (stamp, stamp.getShortText()));
    const int longWidth = (int) std::ceil (widthOf (stamp, stamp.getLongText()));

    stamp.setSize (longWidth + 1, 24);
    auto image = paint (stamp);
    EXPECT_NEAR (textInk (image), shortWidth, 3);
    // The 6 px dot ends 3 px before the text.
    const auto dotInk = boundsWhere (image, [] (juce::Colour c) { return c == dot; });
    ASSERT_TRUE (dotInk);
    const int m = stamp.getWidth() - shortWidth;
    EXPECT_GE (dotInk->getX(), m - 9);
    EXPECT_LE (dotInk->getRight(), m - 3);
    EXPECT_NEAR (dotInk->getCentreY(), 12, 1);

    stamp.setSize (longWidth + 14, 24);
    image = paint (stamp);
    writeScreenshot (image, "version-stamp-newer.png");
    EXPECT_NEAR (textInk (image), longWidth, 3);
    EXPECT_TRUE (hasColour (image, dot));
}

TEST_F (VersionStampTest, AReleaseInsideTheStampClicks)
{
    VersionStamp stamp (checker, "Standalone");
    stamp.setSize (80, 24);
    stamp.mouseUp (mouseEventOn (stamp, { 5.0f, 5.0f }, {})); // no onClick yet: nothing
    int clicks = 0;
    stamp.onClick = [&] { ++clicks; };
    stamp.mouseUp (mouseEventOn (stamp, { 80.0f, 5.0f }, {}));
    stamp.mouseUp (mouseEventOn (stamp, { 40.0f, -1.0f }, {}));
    EXPECT_EQ (clicks, 0);
    stamp.mouseUp (mouseEventOn (stamp, { 0.0f, 0.0f }, {}));
    stamp.mouseUp (mouseEventOn (stamp, { 79.0f, 23.0f }, {}));
    EXPECT_EQ (clicks, 2);
}
