#include "appkit/chrome/CompareCell.h"

#include "WidgetPaint.h"
#include "support/DesktopMouse.h"
#include "support/ImageInk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

using namespace quorvane::appkit::chrome;
using chrome_testing::near;
using chrome_testing::paintedAs;
using chrome_testing::snapshot;
using testing_support::DesktopMouse;

namespace
{
const juce::ModifierKeys left = juce::ModifierKeys::leftButtonModifier;
const juce::ModifierKeys right = juce::ModifierKeys::rightButtonModifier;
const juce::ModifierKeys ctrl = juce::ModifierKeys::ctrlModifier;

// A compare cell at its header size in a window with room around it, recording what
// it reports.
class CompareCellTest : public ::testing::Test
{
protected:
    CompareCellTest()
    {
        host.setBounds (0, 0, 260, 80);
        host.addAndMakeVisible (cell);
        cell.setBounds (20, 10, cell.preferredWidth(), 34);
        cell.onSelect = [this] (int i) { selected.push_back (i); };
        cell.onCopy = [this] (int from, int to) { copies.emplace_back (from, to); };
        cell.onMenu = [this] (int i) { menus.push_back (i); };
        cell.onUndo = [this] { ++undos; };
        cell.onRedo = [this] { ++redos; };
    }

    ~CompareCellTest() override
    {
        // Lets a finished drag's image delete itself.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (250);
    }

    juce::Point<float> centreOf (int index) { return mouse.centreOf (cell.registerButton (index)); }
    juce::Point<float> outsideCell() const { return { 130.0f, 70.0f }; }

    bool nothingReported() const { return selected.empty() && copies.empty() && menus.empty(); }

    juce::ScopedJuceInitialiser_GUI gui;
    juce::Component host;
    CompareCell cell { 4, ChromeTheme {} };
    DesktopMouse mouse { host };
    std::vector<int> selected;
    std::vector<std::pair<int, int>> copies;
    std::vector<int> menus;
    int undos = 0;
    int redos = 0;
};
}

TEST_F (CompareCellTest, LaysOutArrowsAndLetteredRegisters)
{
    EXPECT_EQ (cell.preferredWidth(), 160);
    EXPECT_EQ (cell.undo.getBounds(), juce::Rectangle<int> (0, 5, 22, 24));
    EXPECT_EQ (cell.redo.getBounds(), juce::Rectangle<int> (22, 5, 22, 24));
    const char* letters[] = { "A", "B", "C", "D" };
    for (int i = 0; i < 4; ++i)
    {
        auto& button = cell.registerButton (i);
        EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (56 + 26 * i, 5, 26, 24));
        EXPECT_EQ (button.getButtonText(), letters[i]);
        EXPECT_EQ (button.index(), i);
        EXPECT_TRUE (button.getTooltip().isEmpty());
        EXPECT_FALSE (button.getWantsKeyboardFocus());
    }

    cell.setSize (160, 6); // too short for the 5 px margins
    EXPECT_EQ (cell.registerButton (0).getHeight(), 0);
}

TEST_F (CompareCellTest, ClicksSelectRegistersAndWorkTheArrows)
{
    mouse.click (centreOf (1));
    EXPECT_EQ (selected, std::vector<int> { 1 });

    cell.setState ({ .playing = 1, .canUndo = true, .canRedo = true });
    mouse.click (mouse.centreOf (cell.undo));
    mouse.click (mouse.centreOf (cell.redo));
    mouse.click (mouse.centreOf (cell.redo));
    EXPECT_EQ (undos, 1);
    EXPECT_EQ (redos, 2);

    cell.onSelect = nullptr;
    mouse.click (centreOf (2)); // an empty callback is skipped
    EXPECT_EQ (selected.size(), 1u);
}

TEST_F (CompareCellTest, PopupPressAsksForTheMenuWithoutPressingOrSelecting)
{
    // Ctrl + left click is a popup press on Linux too, where JUCE counts only the right button.
    const std::pair<juce::ModifierKeys, juce::ModifierKeys> presses[] = { { right, {} }, { left, ctrl }, { right, ctrl } };
    for (const auto& [button, keys] : presses)
    {
        menus.clear();
        mouse.press (centreOf (2), button, keys);
        EXPECT_FALSE (cell.registerButton (2).isDown());
        mouse.drag (centreOf (2) + juce::Point<float> (20.0f, 0.0f)); // no drag either
        EXPECT_FALSE (cell.registerButton (2).isDragging());
        mouse.release (centreOf (2));
        EXPECT_EQ (menus, std::vector<int> { 2 });
    }
    EXPECT_TRUE (selected.empty());
    EXPECT_TRUE (copies.empty());
    EXPECT_FALSE (cell.isDragAndDropActive());
}

TEST_F (CompareCellTest, AWobbleOfSixPixelsIsStillAClick)
{
    mouse.press (centreOf (0));
    mouse.drag (centreOf (0) + juce::Point<float> (6.0f, 0.0f));
    EXPECT_FALSE (cell.registerButton (0).isDragging());
    EXPECT_FALSE (cell.isDragAndDropActive());
    mouse.release (centreOf (0) + juce::Point<float> (6.0f, 0.0f));
    EXPECT_EQ (selected, std::vector<int> { 0 });
}

TEST_F (CompareCellTest, DraggingAOntoCCopiesOnce)
{
    mouse.press (centreOf (0));
    mouse.drag (centreOf (0) + juce::Point<float> (7.0f, 0.0f));
    ASSERT_TRUE (cell.registerButton (0).isDragging());
    EXPECT_TRUE (cell.isDragAndDropActive());
    EXPECT_EQ (RegisterButton::sourceOf (cell.getCurrentDragDescription()), 0);
    EXPECT_EQ (cell.getCurrentDragDescription().toString(), "quorvane.appkit.chrome/register:0");
    EXPECT_FALSE (cell.registerButton (0).isDown()); // back to its normal look while dragged

    mouse.drag (centreOf (1));
    EXPECT_TRUE (cell.registerButton (1).isDropHover());
    mouse.drag (centreOf (2));
    EXPECT_FALSE (cell.registerButton (1).isDropHover());
    EXPECT_TRUE (cell.registerButton (2).isDropHover());
    mouse.release (centreOf (2));

    EXPECT_EQ (copies, (std::vector<std::pair<int, int>> { { 0, 2 } }));
    EXPECT_TRUE (selected.empty());
    EXPECT_FALSE (cell.registerButton (2).isDropHover());
    EXPECT_FALSE (cell.registerButton (0).isDragging());
}

TEST_F (CompareCellTest, ADragThatEndsOnItsOwnRegisterDoesNothing)
{
    mouse.press (centreOf (3));
    mouse.drag (centreOf (3) + juce::Point<float> (0.0f, 25.0f));
    ASSERT_TRUE (cell.registerButton (3).isDragging());
    mouse.drag (centreOf (3));
    EXPECT_FALSE (cell.registerButton (3).isDropHover());
    mouse.release (centreOf (3));
    EXPECT_TRUE (nothingReported());
}

TEST_F (CompareCellTest, ADropOutsideAnyRegisterChangesNothing)
{
    for (const auto target : { outsideCell(), mouse.centreOf (cell.undo) })
    {
        mouse.press (centreOf (1));
        mouse.drag (centreOf (2));
        ASSERT_TRUE (cell.isDragAndDropActive());
        mouse.drag (target);
        mouse.release (target);
        EXPECT_TRUE (nothingReported());
        for (int i = 0; i < 4; ++i)
            EXPECT_FALSE (cell.registerButton (i).isDropHover());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (250);
    }
}

TEST_F (CompareCellTest, EscapeCancelsTheDragForTheRestOfThePress)
{
    mouse.press (centreOf (0));
    mouse.drag (centreOf (2));
    ASSERT_TRUE (cell.registerButton (2).isDropHover());

    EXPECT_TRUE (mouse.key (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (cell.isDragAndDropActive());
    EXPECT_FALSE (cell.registerButton (2).isDropHover());

    // Moving on and releasing over a register neither starts another drag nor copies.
    mouse.drag (centreOf (3));
    EXPECT_FALSE (cell.isDragAndDropActive());
    mouse.drag (centreOf (2));
    mouse.release (centreOf (2));
    EXPECT_TRUE (nothingReported());

    mouse.click (centreOf (1)); // the next press is an ordinary click again
    EXPECT_EQ (selected, std::vector<int> { 1 });
}

TEST_F (CompareCellTest, OnlyRegisterDragsFromAnotherRegisterAreAccepted)
{
    auto& b = cell.registerButton (1);
    const auto details = [this] (const juce::var& description) {
        return juce::DragAndDropTarget::SourceDetails (description, &cell.registerButton (0), {});
    };
    EXPECT_TRUE (b.isInterestedInDragSource (details (RegisterButton::dragDescription (0))));
    EXPECT_TRUE (b.isInterestedInDragSource (details (RegisterButton::dragDescription (3))));
    for (const juce::var& foreign : { RegisterButton::dragDescription (1), juce::var ("quorvane.appkit.chrome/register:"),
                                      juce::var ("quorvane.appkit.chrome/register:2x"), juce::var ("file:/tmp/x"),
                                      juce::var ("quorvane.appkit.chrome/register:-1"), juce::var (2) })
        EXPECT_FALSE (b.isInterestedInDragSource (details (foreign))) << foreign.toString();

    // Called directly, as a drop from something else would arrive.
    b.itemDropped (details (juce::var ("file:/tmp/x")));
    EXPECT_TRUE (copies.empty());
    b.itemDropped (details (RegisterButton::dragDescription (3)));
    EXPECT_EQ (copies, (std::vector<std::pair<int, int>> { { 3, 1 } }));
}

TEST_F (CompareCellTest, StateShowsThePlayingRegisterTheDotsAndTheArrows)
{
    EXPECT_EQ (cell.getState().playing, -1);
    CompareCell::State state;
    state.playing = 2;
    state.filled = { true, false, true };
    state.canUndo = true;
    cell.setState (state);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (cell.registerButton (i).getToggleState(), i == 2) << i;
        EXPECT_EQ (cell.registerButton (i).isFilled(), i == 0 || i == 2) << i;
    }
    EXPECT_TRUE (cell.undo.isEnabled());
    EXPECT_FALSE (cell.redo.isEnabled());
    EXPECT_TRUE (selected.empty()); // toggling sends no click

    CompareCell many (10, {});
    CompareCell::State allFilled;
    allFilled.filled.fill (true);
    many.setState (allFilled);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (many.registerButton (i).isFilled(), i < 8) << i;
    EXPECT_EQ (many.registerButton (9).getButtonText(), "J");
}

TEST_F (CompareCellTest, RegisterPaintsEachStateDifferently)
{
    ChromeTheme theme;
    theme.accent = juce::Colour (0xff00ff00);
    theme.highlight = juce::Colour (0xffff0000);
    RegisterButton button (0, theme);
    button.setButtonText ("A");
    button.setSize (26, 24);

    const auto resting = paintedAs (button, juce::Button::buttonNormal);
    const auto over = paintedAs (button, juce::Button::buttonOver);
    const auto down = paintedAs (button, juce::Button::buttonDown);
    EXPECT_FALSE (chrome_testing::sameImage (resting, over));
    EXPECT_FALSE (chrome_testing::sameImage (over, down));
    EXPECT_EQ (resting.getPixelAt (4, 12).getAlpha(), 0);
    EXPECT_LT (over.getPixelAt (4, 12).getAlpha(), down.getPixelAt (4, 12).getAlpha());

    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (near (snapshot (button).getPixelAt (1, 12), theme.accent));
    EXPECT_TRUE (near (paintedAs (button, juce::Button::buttonDown).getPixelAt (1, 12), theme.accent.withAlpha (0.7f), 4));
    button.setToggleState (false, juce::dontSendNotification);

    button.setFilled (true);
    EXPECT_TRUE (near (snapshot (button).getPixelAt (21, 5), theme.highlight.withAlpha (0.95f), 4));
    button.setEnabled (false);
    EXPECT_TRUE (near (snapshot (button).getPixelAt (21, 5), theme.highlight.withAlpha (0.4f), 4));
    button.setEnabled (true);
    button.setFilled (false);

    button.itemDragEnter ({ RegisterButton::dragDescription (2), nullptr, {} });
    const auto hover = snapshot (button);
    EXPECT_TRUE (near (hover.getPixelAt (1, 12), theme.highlight.withAlpha (0.9f), 4));
    button.itemDragExit ({ RegisterButton::dragDescription (2), nullptr, {} });
    EXPECT_TRUE (chrome_testing::sameImage (snapshot (button), resting));
}

TEST_F (CompareCellTest, ArrowsMirrorForUndoAndDimWhenDisabled)
{
    quorvane::appkit::chrome::detail::HistoryArrowButton redo (ChromeTheme {}, true);
    quorvane::appkit::chrome::detail::HistoryArrowButton undo (ChromeTheme {}, false);
    redo.setSize (22, 24);
    undo.setSize (22, 24);

    const auto redoImage = snapshot (redo);
    const auto undoImage = snapshot (undo);
    // The undo arrow is the redo arrow mirrored left to right.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 22; ++x)
            ASSERT_TRUE (near (redoImage.getPixelAt (x, y), undoImage.getPixelAt (21 - x, y), 40)) << x << "," << y;
    // The redo arrow's head reaches further right of the centre than its arc reaches left.
    const auto ink = testing_support::boundsWhere (redoImage, [] (juce::Colour c) { return c.getAlpha() > 60; });
    ASSERT_TRUE (ink.has_value());
    EXPECT_GT (ink->getRight() - 11, 11 - ink->getX());

    const auto over = paintedAs (redo, juce::Button::buttonOver);
    EXPECT_FALSE (chrome_testing::sameImage (over, redoImage));
    EXPECT_GT (over.getPixelAt (3, 3).getAlpha(), 0); // the hover wash

    // Disabled under the pointer: the text colour at 35 %, and no wash; the same as a
    // resting arrow whose resting colour is that.
    ChromeTheme faded;
    faded.dimText = faded.text.withMultipliedAlpha (0.35f);
    quorvane::appkit::chrome::detail::HistoryArrowButton fadedRedo (faded, true);
    fadedRedo.setSize (22, 24);
    redo.setEnabled (false);
    EXPECT_TRUE (chrome_testing::sameImage (paintedAs (redo, juce::Button::buttonOver), snapshot (fadedRedo)));
}
