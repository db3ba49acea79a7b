#include "app/StoredWindow.h"

#include <gtest/gtest.h>

using vantor::app::fittedOnto;
using vantor::app::readStoredWindow;

namespace
{
// The text the window hands the framework for a stored value on a display of that
// user area, with the main window's 960 x 530 content; empty when the window opens
// centred at its default size instead.
juce::String restored (const juce::String& stored, juce::Rectangle<int> area)
{
    const auto window = readStoredWindow (stored);
    return window ? fittedOnto (*window, area, 960, 530).toString() : juce::String();
}

const juce::Rectangle<int> display1920 { 0, 0, 1920, 1200 };
}

TEST (StoredWindow, AWindowOnItsDisplayComesBackAsStored)
{
    for (const char* stored : { "100 100 960 530", "0 40 576 318", "fs 200 100 1600 883 frame 28 1 1 1",
                                "0 40 1920 1060" })
    {
        SCOPED_TRACE (stored);
        EXPECT_EQ (restored (stored, display1920), stored);
    }
    // The framework's other spellings read alike; words after the bounds that are not a
    // frame are dropped, as the framework ignores them.
    EXPECT_EQ (restored ("  FS   10 60 960 530 ", display1920), "fs 10 60 960 530");
    EXPECT_EQ (restored ("10 60 960 530 frame 28 1 1", display1920), "10 60 960 530");
}

TEST (StoredWindow, ALargerWindowIsFittedOntoTheDisplay)
{
    struct Case
    {
        const char* stored;
        juce::Rectangle<int> area;
        const char* fitted;
    };
    for (const auto& c : {
             // Far wider than the display: as wide as it, at the content's aspect, its
             // title bar (40 px when no frame is stored) inside the area.
             Case { "0 0 100000 530", display1920, "0 40 1920 1060" },
             // The height's room limits the width: (1200 - 28 - 1) x 960 / 530 = 2121.
             Case { "0 0 3000 1656 frame 28 1 1 1", { 0, 0, 2560, 1200 }, "1 28 2121 1171 frame 28 1 1 1" },
             // From a larger monitor: the size fits, the frame is moved inside.
             Case { "2500 1500 1600 883 frame 28 1 1 1", display1920, "319 316 1600 883 frame 28 1 1 1" },
             Case { "-40 -30 576 318", display1920, "0 40 576 318" },
             // Full screen keeps its marker; the window it leaves to is fitted.
             Case { "fs 0 0 5000 5000", display1920, "fs 0 40 1920 1060" },
             // A display to the right of another, with a task bar at its top.
             Case { "1900 0 3000 1700 frame 20 2 2 2", { 1920, 30, 1280, 994 }, "1922 50 1276 704 frame 20 2 2 2" },
         })
    {
        SCOPED_TRACE (c.stored);
        EXPECT_EQ (restored (c.stored, c.area), c.fitted);
    }
}

TEST (StoredWindow, NumbersTheWindowCannotTakeLeaveItAtItsDefault)
{
    for (const char* stored : { "", "fs", "10 20 960", "10 20 0 530", "10 20 960 -530",
                                "2147483647 2147483647 2147483647 2147483647", "0 0 960 1000001", "-1000001 0 960 530",
                                "0 0 1e300 530", "nan 0 960 530", "0 inf 960 530", "abc 0 960 530", "0x10 0 960 530",
                                "10 20 960 530 frame 28 1 1 2147483647", "10 20 960 530 frame 28 1 nan 1" })
    {
        SCOPED_TRACE (stored);
        EXPECT_FALSE (readStoredWindow (stored).has_value());
    }
    // The limits themselves are taken.
    EXPECT_TRUE (readStoredWindow ("-1000000 1000000 1000000 1000000").has_value());
}
