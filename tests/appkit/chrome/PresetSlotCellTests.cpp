#include "appkit/chrome/PresetSlotCell.h"

#include "WidgetPaint.h"
#include "support/DesktopMouse.h"
#include "support/ImageInk.h"

#include <gtest/gtest.h>

#include <vector>

using namespace quorvane::appkit;
using namespace quorvane::appkit::chrome;
using chrome_testing::near;
using chrome_testing::paintedAs;
using chrome_testing::snapshot;

namespace
{
presetmenu::Input twoPresets()
{
    presetmenu::Input input;
    input.styles = { "Rock" };
    input.builtIns = { { 0, "Arena" }, { 0, "Stack" } };
    input.current = { 2, 0 };
    input.currentName = "Arena";
    return input;
}

class PresetSlotCellTest : public ::testing::Test
{
protected:
    PresetSlotCellTest()
    {
        slot.nameWidth = 70;
        slot.setBudget (100);
        slot.setSize (148, 34);
    }

    juce::ScopedJuceInitialiser_GUI gui;
    ChromeTheme theme;
    PresetSlotCell slot { theme };
};
}

TEST_F (PresetSlotCellTest, LaysOutArrowsNameAndDot)
{
    EXPECT_EQ (slot.previous.getBounds(), juce::Rectangle<int> (0, 0, 18, 34));
    EXPECT_EQ (slot.next.getBounds(), juce::Rectangle<int> (18, 0, 18, 34));
    EXPECT_EQ (slot.item.getBounds(), juce::Rectangle<int> (40, 4, 70, 26));
    EXPECT_EQ (slot.dotX(), 111);

    struct Case
    {
        int budget, nameWidth, height;
        juce::Rectangle<int> item;
    };
    const Case cases[] = {
        { 48, 70, 34, { 40, 4, 48, 26 } }, // the budget caps the name
        { -3, 70, 34, { 40, 4, 0, 26 } },
        { 100, -8, 34, { 40, 4, 0, 26 } },
        { 100, 70, 8, { 40, 4, 70, 0 } },  // too short for the 4 px margins
    };
    for (const auto& c : cases)
    {
        slot.nameWidth = c.nameWidth;
        slot.setSize (148, c.height);
        slot.setBudget (c.budget);
        slot.resized();
        EXPECT_EQ (slot.item.getBounds(), c.item) << c.budget << " " << c.nameWidth << " " << c.height;
        EXPECT_EQ (slot.dotX(), c.item.getWidth() + 41);
    }
}

TEST_F (PresetSlotCellTest, ANewBudgetLaysOutAgain)
{
    EXPECT_EQ (PresetSlotCell (theme).getBudget(), 48);
    slot.nameWidth = 90;
    slot.setBudget (60); // changed: laid out at once
    EXPECT_EQ (slot.item.getWidth(), 60);
    slot.nameWidth = 20;
    slot.setBudget (60); // unchanged: left as it is until the owner lays out
    EXPECT_EQ (slot.item.getWidth(), 60);
}

TEST_F (PresetSlotCellTest, ArrowsStepAndTheNameOpensTheMenu)
{
    EXPECT_EQ (slot.previous.getName(), "Previous preset");
    EXPECT_EQ (slot.next.getName(), "Next preset");
    for (juce::Component* c : std::initializer_list<juce::Component*> { &slot.previous, &slot.next, &slot.item })
    {
        EXPECT_FALSE (c->getWantsKeyboardFocus());
        if (c != &slot.item)
        {
            EXPECT_EQ (c->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
        }
    }

    slot.input = twoPresets();
    std::vector<presetmenu::Step> steps;
    std::vector<juce::Component*> menus;
    slot.onStep = [&steps] (const presetmenu::Step& s) { steps.push_back (s); };
    slot.onOpenMenu = [&menus] (juce::Component& target) { menus.push_back (&target); };

    testing_support::DesktopMouse mouse (slot);
    mouse.click (mouse.centreOf (slot.next));
    mouse.click (mouse.centreOf (slot.previous));
    mouse.click (mouse.centreOf (slot.item));
    EXPECT_EQ (steps, (std::vector<presetmenu::Step> { presetmenu::step (slot.input, 1), presetmenu::step (slot.input, -1) }));
    EXPECT_EQ (steps[0], (presetmenu::Step { 2, 1 }));
    EXPECT_EQ (menus, std::vector<juce::Component*> { &slot.item });

    slot.onStep = nullptr;
    slot.onOpenMenu = nullptr;
    mouse.click (mouse.centreOf (slot.next)); // empty callbacks are skipped
    mouse.click (mouse.centreOf (slot.item));
    EXPECT_EQ (steps.size(), 2u);
}

TEST_F (PresetSlotCellTest, AModifiedPresetShowsTheDot)
{
    const auto dotCentre = [this] {
        const auto y = 17.0f - juce::Font (12.0f).getAscent() / 2.0f - 1.0f + 2.0f;
        return juce::Point<int> (slot.dotX() + 2, (int) y);
    };
    slot.input = twoPresets();
    EXPECT_FALSE (near (snapshot (slot).getPixelAt (dotCentre().x, dotCentre().y), theme.highlight, 30));

    slot.input.modified = true;
    const auto image = snapshot (slot);
    EXPECT_TRUE (near (image.getPixelAt (dotCentre().x, dotCentre().y), theme.highlight.withAlpha (0.95f), 30));
    EXPECT_EQ (image.getPixelAt (dotCentre().x, dotCentre().y + 4).getAlpha(), 0); // 4 px across

    slot.item.setVisible (false);
    EXPECT_EQ (snapshot (slot).getPixelAt (dotCentre().x, dotCentre().y).getAlpha(), 0);
}

TEST_F (PresetSlotCellTest, ArrowsPaintTheirStates)
{
    StepArrow next (theme, true);
    StepArrow previous (theme, false);
    next.setSize (18, 34);
    previous.setSize (18, 34);

    const auto resting = paintedAs (next, juce::Button::buttonNormal);
    EXPECT_TRUE (testing_support::boundsWhere (resting, [this] (juce::Colour c) { return near (c, theme.dimText, 6); }));
    EXPECT_TRUE (testing_support::boundsWhere (paintedAs (next, juce::Button::buttonOver),
                                               [this] (juce::Colour c) { return near (c, theme.text, 6); }));
    EXPECT_TRUE (testing_support::boundsWhere (paintedAs (next, juce::Button::buttonDown),
                                               [this] (juce::Colour c) { return near (c, theme.accent, 6); }));

    // The chevron points right for next, left for previous: its tip is on that side.
    const auto tipSide = [] (const juce::Image& image) {
        const auto row = image.getHeight() / 2;
        for (int x = image.getWidth(); --x >= 0;)
            if (image.getPixelAt (x, row).getAlpha() > 100)
                return x;
        return -1;
    };
    EXPECT_GT (tipSide (resting), 9);
    EXPECT_LT (tipSide (paintedAs (previous, juce::Button::buttonNormal)), 9);
}
