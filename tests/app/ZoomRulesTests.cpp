#include "app/ZoomRules.h"
#include "support/MenuItems.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vantor::app;
using testing_support::itemsOf;
using testing_support::ShownItem;

namespace
{
// The zoom items (without the section header) of a menu for that display and height.
std::vector<ShownItem> zoomItems (ContentArea available, int currentHeight, bool fullScreen)
{
    auto items = itemsOf (zoomMenu (available, currentHeight, fullScreen));
    EXPECT_EQ (items.size(), 6u);
    EXPECT_TRUE (items.front().header);
    EXPECT_EQ (items.front().text, "Zoom");
    items.erase (items.begin());
    return items;
}

// The largest content height at 960:530 that fits the area, searched one by one,
// never above the wanted height, 1590 or below 318.
int largestFitting (int wanted, ContentArea area)
{
    for (int h = std::min (wanted, 1590); h > 318; --h)
        if (h <= area.height && std::ceil (h * 960.0 / 530.0) <= area.width)
            return h;
    return 318;
}
}

TEST (ZoomRules, FiveLevelsWithTheirLabelsHeightsAndWidths)
{
    const std::vector<int> heights { 398, 530, 663, 795, 1060 };
    const std::vector<juce::String> labels { "75 %", "100 %", "125 %", "150 %", "200 %" };
    const auto items = zoomItems ({}, 0, false);
    for (std::size_t i = 0; i < zoomLevels.size(); ++i)
    {
        EXPECT_EQ (items[i].id, 40 + int (i));
        EXPECT_EQ (items[i].text, labels[i]);
        EXPECT_EQ (zoomHeight (zoomLevels[i].factor), heights[i]);
        EXPECT_EQ (zoomFactorFor (40 + int (i)), zoomLevels[i].factor);
    }
    EXPECT_FALSE (zoomFactorFor (39).has_value());
    EXPECT_FALSE (zoomFactorFor (45).has_value());
    EXPECT_FALSE (zoomFactorFor (0).has_value());

    for (int h = 1; h <= 2000; ++h)
        ASSERT_EQ (widthForHeight (h), int (std::ceil (h * 960.0 / 530.0))) << h;
    EXPECT_EQ (widthForHeight (530), 960);
    EXPECT_EQ (widthForHeight (795), 1440);
}

TEST (ZoomRules, ItemsFitTheDisplayAndTickTheCurrentSize)
{
    // A display leaving 1440 x 860 for the content: 200 % (1060 high) does not fit,
    // 150 % (795 high, 1440 wide) just does.
    auto items = zoomItems ({ 1440, 860 }, 530, false);
    EXPECT_FALSE (items[4].enabled);
    EXPECT_TRUE (items[3].enabled);
    EXPECT_TRUE (items[0].enabled);
    // 150 % is 1440 wide: one pixel less and it no longer fits.
    EXPECT_FALSE (zoomItems ({ 1439, 860 }, 530, false)[3].enabled);

    struct Case
    {
        int currentHeight;
        bool fullScreen;
        int ticked; // index, -1 none
    };
    for (const auto& c : { Case { 530, false, 1 }, Case { 531, false, 1 }, Case { 533, false, -1 }, Case { 527, false, -1 },
                           Case { 1060, false, 4 }, Case { 530, true, -1 } })
    {
        SCOPED_TRACE (juce::String (c.currentHeight) + (c.fullScreen ? " full screen" : ""));
        items = zoomItems ({ 3000, 2000 }, c.currentHeight, c.fullScreen);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ (items[std::size_t (i)].ticked, i == c.ticked) << i;
    }

    // An unknown display enables everything.
    for (const auto& area : { ContentArea {}, ContentArea { 0, 900 }, ContentArea { 1440, 0 } })
        for (const auto& item : zoomItems (area, 530, false))
            EXPECT_TRUE (item.enabled);
    // A display smaller than the smallest zoom: 75 % is judged at its own 398 px.
    items = zoomItems ({ 700, 390 }, 530, false);
    EXPECT_FALSE (items[0].enabled);
}

TEST (ZoomRules, TheContentSizeOfAFactorFitsTheDisplay)
{
    // Factors beyond 0.6 .. 3 behave as the nearest limit.
    EXPECT_EQ (zoomedContent (5.0, {}), (ContentArea { 2880, 1590 }));
    EXPECT_EQ (zoomedContent (3.0, {}), (ContentArea { 2880, 1590 }));
    EXPECT_EQ (zoomedContent (0.1, {}), (ContentArea { 576, 318 }));
    EXPECT_EQ (zoomedContent (0.6, {}), (ContentArea { 576, 318 }));
    EXPECT_EQ (zoomedContent (1.0, {}), (ContentArea { 960, 530 }));
    EXPECT_EQ (zoomedContent (1.5, { 1440, 860 }), (ContentArea { 1440, 795 }));
    // A display too small even for 318 px keeps the smallest size.
    EXPECT_EQ (zoomedContent (1.0, { 400, 200 }), (ContentArea { 576, 318 }));

    for (const auto& area : { ContentArea { 1440, 860 }, ContentArea { 1280, 760 }, ContentArea { 640, 480 },
                              ContentArea { 2560, 1400 }, ContentArea { 900, 1600 }, ContentArea { 3840, 500 },
                              ContentArea { 577, 2000 }, ContentArea { 1000, 319 } })
        for (const double factor : { 0.75, 1.0, 1.25, 1.5, 2.0, 3.0 })
        {
            SCOPED_TRACE (juce::String (area.width) + " x " + juce::String (area.height) + " at " + juce::String (factor));
            const auto content = zoomedContent (factor, area);
            EXPECT_EQ (content.height, largestFitting (int (std::round (530 * factor)), area));
            EXPECT_EQ (content.width, int (std::ceil (content.height * 960.0 / 530.0)));
        }
}

TEST (ZoomRules, AWindowIsKeptOnItsDisplay)
{
    const juce::Rectangle<int> area (0, 30, 1920, 1050); // a panel along the top
    const juce::BorderSize<int> frame (28, 2, 2, 2);

    // Dragged half off to the left and over the top: moved back fully inside.
    auto p = keptOnDisplay ({ -500, 10, 960, 530 }, frame, area);
    EXPECT_EQ (p, juce::Point<int> (2, 58));
    // Half off to the right and below.
    p = keptOnDisplay ({ 1500, 900, 960, 530 }, frame, area);
    EXPECT_EQ (p, juce::Point<int> (1920 - 2 - 960, 1080 - 2 - 530));
    // Already inside: stays.
    EXPECT_EQ (keptOnDisplay ({ 300, 200, 960, 530 }, frame, area), juce::Point<int> (300, 200));
    // Larger than the area: its top-left corner goes to the area's.
    EXPECT_EQ (keptOnDisplay ({ 300, 200, 2000, 1200 }, frame, area), juce::Point<int> (2, 58));
    // A second display to the right of the first.
    EXPECT_EQ (keptOnDisplay ({ 1800, 100, 960, 530 }, {}, { 1920, 0, 2560, 1440 }), juce::Point<int> (1920, 100));
}
