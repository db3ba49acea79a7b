#include "app/Application.h"
#include "app/ContentShape.h"
#include "app/Scaler.h"

#include <gtest/gtest.h>

using vantor::app::ContentShape;
using vantor::app::scaledLayout;

TEST (Scaler, FitsTheContentAndCentresIt)
{
    struct Case
    {
        int w, h;
        float scale;
        int logicalHeight;
        float offsetX;
    };
    for (const auto& c : { Case { 960, 530, 1.0f, 530, 0.0f },
                           Case { 1440, 900, 1.5f, 600, 0.0f },   // taller: more logical height, no bars
                           Case { 2560, 1080, 1080.0f / 530.0f, 530, (2560.0f - 960.0f * 1080.0f / 530.0f) / 2.0f }, // wider: bars
                           Case { 1920, 1060, 2.0f, 530, 0.0f },
                           Case { 1920, 1200, 2.0f, 600, 0.0f },
                           Case { 961, 531, 961.0f / 960.0f, 530, 0.0f } })
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        const auto layout = scaledLayout (c.w, c.h);
        ASSERT_TRUE (layout.has_value());
        EXPECT_FLOAT_EQ (layout->scale, c.scale);
        EXPECT_EQ (layout->logicalHeight, c.logicalHeight);
        EXPECT_NEAR (layout->offsetX, c.offsetX, 1e-3);
        // Bars left and right are equal; the content is centred top to bottom.
        EXPECT_NEAR (layout->offsetX * 2 + 960.0f * layout->scale, float (c.w), 1e-3);
        EXPECT_NEAR (layout->offsetY * 2 + float (layout->logicalHeight) * layout->scale, float (c.h), 1e-3);
    }
}

TEST (Scaler, AContentWithoutAreaHasNoLayout)
{
    EXPECT_FALSE (scaledLayout (0, 530).has_value());
    EXPECT_FALSE (scaledLayout (960, 0).has_value());
    EXPECT_FALSE (scaledLayout (-5, 100).has_value());
}

namespace
{
// A window of 960 x 530 content whose frame adds 28 px, dragged by the given edges.
juce::Rectangle<int> dragged (juce::Rectangle<int> bounds, bool top, bool left, bool bottom, bool right)
{
    ContentShape shape (28, 960, 530);
    shape.setSizeLimits (576, 318, 2880, 1654);
    shape.checkBounds (bounds, { 100, 100, 960, 558 }, {}, top, left, bottom, right);
    return bounds;
}
}

TEST (ContentShape, EdgesKeepTheContentsAspect)
{
    // A side edge: the height follows the width.
    EXPECT_EQ (dragged ({ 100, 100, 1200, 558 }, false, false, false, true), juce::Rectangle<int> (100, 100, 1200, 662 + 28)); // 662.5
    EXPECT_EQ (dragged ({ 100, 100, 1001, 558 }, false, true, false, false).getHeight(), 553 + 28); // 552.6 rounds up
    // A bottom edge: the width follows the height without the frame.
    EXPECT_EQ (dragged ({ 100, 100, 960, 800 }, false, false, true, false), juce::Rectangle<int> (100, 100, 1398, 800));
    // The top edge moves so the bottom stays.
    EXPECT_EQ (dragged ({ 100, 50, 1200, 608 }, true, false, false, true), juce::Rectangle<int> (100, 50 + 608 - 690, 1200, 690));
    // No edge (a programmatic resize) behaves as a side edge.
    EXPECT_EQ (dragged ({ 0, 0, 1920, 300 }, false, false, false, false).getHeight(), 1060 + 28);
}

TEST (ContentShape, HalvesRoundToEven)
{
    ContentShape shape (0, 2, 1);
    auto bounds = juce::Rectangle<int> (0, 0, 5, 1);
    shape.checkBounds (bounds, bounds, {}, false, false, false, true);
    EXPECT_EQ (bounds.getHeight(), 2); // 2.5
    bounds = { 0, 0, 7, 1 };
    shape.checkBounds (bounds, bounds, {}, false, false, false, true);
    EXPECT_EQ (bounds.getHeight(), 4); // 3.5
}

TEST (ContentShape, TheSizeLimitsComeFirst)
{
    // 300 wide is below the 576 minimum: the base check raises it, then the height follows.
    EXPECT_EQ (dragged ({ 100, 100, 300, 558 }, false, false, false, true).getWidth(), 576);
    EXPECT_EQ (dragged ({ 100, 100, 300, 558 }, false, false, false, true).getHeight(), 318 + 28);
}

TEST (Application, OnlyTheExactStillsArgumentAsksForPictures)
{
    EXPECT_TRUE (vantor::app::stillsRequested ({ "--stills" }));
    EXPECT_TRUE (vantor::app::stillsRequested ({ "-x", "--stills", "out" }));
    for (const auto* other : { "--Stills", "--STILLS", "-stills", "--stills=out", " --stills", "stills" })
        EXPECT_FALSE (vantor::app::stillsRequested ({ other })) << other;
    EXPECT_FALSE (vantor::app::stillsRequested ({}));
}

TEST (Application, TitleShowsApostrophesAsRightQuotationMarks)
{
    EXPECT_EQ (vantor::app::windowTitle ("Tallowmere", "Bass Loftwright"), "Tallowmere Bass Loftwright");
    const auto title = vantor::app::windowTitle ("O'Neil", "Bob's Cab");
    EXPECT_EQ (title, juce::String::fromUTF8 ("O\xE2\x80\x99Neil Bob\xE2\x80\x99s Cab"));
    EXPECT_FALSE (title.containsChar ('\''));
}
