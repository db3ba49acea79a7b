#include "MainComponentFixture.h"
#include "WindowAround.h"

#include "support/DesktopMouse.h"

// The zoom and full screen on a real window (Xvfb, no window manager). The window
// manager's side of full screen is checked by full_screen.sh.

using namespace main_testing;
using vantor::app::ContentArea;

using ZoomWindowThreaded = MainFixture;

TEST_F (ZoomWindowThreaded, TheAvailableSizeIsTheDisplaysLessTheFrame)
{
    const auto main = make();
    EXPECT_EQ (main->windowBoundsOnDisplay(), ContentArea {}); // no parent

    juce::Component hidden;
    hidden.addChildComponent (*main);
    EXPECT_EQ (main->windowBoundsOnDisplay(), ContentArea {}); // the parent is not showing
    hidden.removeChildComponent (main.get());

    WindowAround around (*main);
    const auto* peer = around.window.getPeer();
    ASSERT_NE (peer, nullptr);
    const int frame = peer->getFrameSizeIfPresent() ? peer->getFrameSizeIfPresent()->getTopAndBottom() : 0;
    const auto area = around.userArea();
    EXPECT_EQ (main->windowBoundsOnDisplay(), (ContentArea { area.getWidth(), area.getHeight() - frame }));
}

TEST_F (ZoomWindowThreaded, AZoomSizesTheWindowAndKeepsItOnItsDisplay)
{
    const auto main = make();
    WindowAround around (*main, { -700, -200 }); // dragged half off the display
    const auto available = main->windowBoundsOnDisplay();
    ASSERT_TRUE (available.known());

    for (const double factor : { 0.75, 1.0, 2.0, 0.6 })
    {
        SCOPED_TRACE (factor);
        main->applyZoom (factor);
        const auto wanted = vantor::app::zoomedContent (factor, available);
        EXPECT_EQ (around.content.getWidth(), wanted.width);
        EXPECT_EQ (around.content.getHeight(), wanted.height);
        EXPECT_EQ (around.window.getWidth(), wanted.width); // the window follows its content
        const auto area = around.userArea();
        const auto bounds = around.window.getBounds();
        EXPECT_GE (bounds.getX(), area.getX());
        EXPECT_GE (bounds.getY(), area.getY());
        if (bounds.getWidth() <= area.getWidth())
        {
            EXPECT_LE (bounds.getRight(), area.getRight());
        }
    }

    // Menu answers that are not zoom items change nothing.
    const auto before = around.content.getBounds();
    for (const int id : { 0, 39, 45, -1 })
        main->zoomChosen (id);
    EXPECT_EQ (around.content.getBounds(), before);
    main->zoomChosen (41);
    EXPECT_EQ (around.content.getHeight(), vantor::app::zoomedContent (1.0, available).height);
}

TEST_F (ZoomWindowThreaded, AZoomChosenInFullScreenLeavesItAndWaits)
{
    const auto main = make();
    WindowAround around (*main);
    main->toggleFullScreen();
    ASSERT_TRUE (around.window.isFullScreen());
    const auto fullSize = around.content.getBounds();

    main->zoomChosen (43);
    EXPECT_FALSE (around.window.isFullScreen());
    EXPECT_EQ (main->zoomWaiting(), 1.5);
    EXPECT_EQ (around.content.getBounds(), fullSize); // not applied yet: the timer does, once settled

    main->toggleFullScreen();
    EXPECT_TRUE (around.window.isFullScreen());
    main->toggleFullScreen();
    EXPECT_FALSE (around.window.isFullScreen());
}

TEST_F (ZoomWindowThreaded, TheHeadersButtonsReachTheZoomMenuAndFullScreen)
{
    const auto main = make();
    WindowAround around (*main);
    auto& header = main->headerBar();

    ASSERT_TRUE (static_cast<bool> (header.onFullScreen));
    header.onFullScreen();
    EXPECT_TRUE (around.window.isFullScreen());
    header.onFullScreen();
    EXPECT_FALSE (around.window.isFullScreen());

    ASSERT_TRUE (static_cast<bool> (header.onSettings));
    header.onSettings();
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    pumpFor (100);

    // Without a window there is nothing to toggle or size.
    const auto alone = make();
    alone->toggleFullScreen();
    alone->applyZoom (2.0);
    EXPECT_EQ (alone->getBounds(), juce::Rectangle<int> (0, 0, 960, 530));
}
