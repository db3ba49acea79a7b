// The version badge: its helpers, tooltip and painting, and the about overlay it opens
// over the window (needs a display: run under xvfb-run).

#include "appkit/AboutOverlay.h"
#include "appkit/VersionBadge.h"
#include "appkit/VersionPanel.h"

#include "VersionBadgeFixtures.h"
#include "support/ImageInk.h"

#include <gtest/gtest.h>

using namespace quorvane::appkit;
using namespace testing_support;

namespace
{
const juce::String rightQuote = juce::String::charToString (0x2019);

int overlaysIn (const juce::Component& parent)
{
    int count = 0;
    for (auto* child : parent.getChildren())
        count += dynamic_cast<VersionBadge::AboutOverlay*> (child) != nullptr ? 1 : 0;
    return count;
}

class VersionBadgeTest : public BadgeTest
{
protected:
    UpdateChecker checker { checkerConfig() };
    juce::Component window;
    std::unique_ptr<VersionBadge> badge = std::make_unique<VersionBadge> (checker, appBadgeConfig(), "Standalone");

    VersionBadgeTest()
    {
        window.setSize (960, 530);
        window.addChildComponent (*badge);
        badge->setBounds (10, 10, 80, 32);
    }

    ~VersionBadgeTest() override
    {
        badge.reset();
        pumpFor (20); // posted close calls find nothing left
    }

    VersionBadge::AboutOverlay& openAbout()
    {
        badge->showAbout();
        EXPECT_NE (badge->getOverlay(), nullptr);
        return *badge->getOverlay();
    }

    juce::Image paintBadge()
    {
        auto image = clearImage (badge->getWidth(), badge->getHeight());
        juce::Graphics g (image);
        badge->paint (g);
        return image;
    }
};
}

TEST (VersionBadgeHelpers, WithVPrefix)
{
    const std::pair<const char*, const char*> cases[] = {
        { "0.6.2", "v0.6.2" },   { "V0.6.2", "v0.6.2" }, { "v1.2.3-beta", "v1.2.3-beta" }, { "  0.6.2 \t", "v0.6.2" },
        { "beta 2", "beta 2" }, { " r12 ", "r12" },       { "", "" },                      { "   ", "" },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ (withVPrefix (text), expected) << text;
}

TEST_F (VersionBadgeTest, KnowsANewerReleaseOnlyFromAStoredNewerVersion)
{
    const std::pair<const char*, bool> cases[] = {
        { "0.7.0", true }, { "0.6.10", true }, { "v1.0.0", true }, { "0.6.2", false },
        { "0.6.1", false }, { "0.0.0", false }, { "banana", false }, { "", false },
    };
    for (const auto& [stored, newer] : cases)
    {
        rememberLatest (stored);
        EXPECT_EQ (knownNewerRelease (checker), newer) << stored;
    }
    settings->removeValue ("updateLastSeenLatest");
    EXPECT_FALSE (knownNewerRelease (checker));

    auto noSettings = makerConfig();
    EXPECT_FALSE (knownNewerRelease (UpdateChecker (noSettings)));
}

TEST_F (VersionBadgeTest, TakesTheProductNameFromTheIdentityAndSaysItInTheTooltip)
{
    EXPECT_EQ (badge->getConfig().product, "Bass Loftwright");
    EXPECT_EQ (badge->getTooltip(), "Bass Loftwright v0.6.2 (Standalone). Click for updates");

    auto config = appBadgeConfig();
    config.identity->product = "Bob's 'Box'";
    {
        const ScopedLanguage german ("de");
        VersionBadge apostrophes (checker, config, "Standalone");
        const auto shown = "Bob" + rightQuote + "s " + rightQuote + "Box" + rightQuote;
        EXPECT_EQ (apostrophes.getConfig().product, shown);
        EXPECT_EQ (apostrophes.getTooltip(), shown + juce::String::fromUTF8 (" v0.6.2 (Standalone). Klicken f\xc3\xbcr Updates"));
    }

    config.product = "Given Name";
    EXPECT_EQ (VersionBadge (checker, config, "Standalone").getConfig().product, "Given Name");
}

TEST_F (VersionBadgeTest, PaintsTheAccentAndTheDotOnlyWhileANewerReleaseIsKnown)
{
    const auto& config = badge->getConfig();
    const auto grey = juce::Colour (0xff8a8a92);

    for (const char* stored : { "", "0.6.2", "0.0.0", "not a version" })
    {
        rememberLatest (stored);
        const auto image = paintBadge();
        EXPECT_TRUE (hasColour (image, grey)) << stored;
        EXPECT_FALSE (hasColour (image, config.accentColour)) << stored;
        EXPECT_FALSE (hasColour (image, config.highlightColour)) << stored;
    }

    rememberLatest ("0.7.0");
    const auto image = paintBadge();
    writeScreenshot (image, "version-badge-newer.png");
    EXPECT_FALSE (hasColour (image, grey));
    const auto version = boundsWhere (image, [&] (juce::Colour c) { return c == config.accentColour; });
    const auto dot = boundsWhere (image, [&] (juce::Colour c) { return c == config.highlightColour; });
    ASSERT_TRUE (version && dot);
    // The dot sits right of the version text, in the upper line.
    EXPECT_GT (dot->getX(), version->getRight());
    EXPECT_LT (dot->getBottom(), 0.56f * (float) badge->getHeight() + 1.0f);
}

TEST_F (VersionBadgeTest, OpensTheOverlayOverTheWholeWindowWithThePanelCentred)
{
    auto& overlay = openAbout();
    EXPECT_EQ (overlay.getParentComponent(), &window);
    EXPECT_EQ (overlay.getBounds(), window.getLocalBounds());
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_TRUE (overlay.getWantsKeyboardFocus());

    auto& panel = overlay.getPanel();
    EXPECT_EQ (panel.getParentComponent(), &overlay);
    EXPECT_EQ (panel.getPosition(), juce::Point<int> ((960 - panel.getWidth()) / 2, (530 - panel.getHeight()) / 2));
    EXPECT_TRUE (panel.closeButton.isVisible());

    // The overlay follows the window; the panel keeps its size and stays centred.
    const auto size = panel.getLocalBounds();
    window.setSize (1201, 701);
    EXPECT_EQ (overlay.getBounds(), window.getLocalBounds());
    EXPECT_EQ (panel.getLocalBounds(), size);
    EXPECT_EQ (panel.getPosition(), juce::Point<int> ((1201 - size.getWidth()) / 2, (701 - size.getHeight()) / 2));

    const auto image = window.createComponentSnapshot (window.getLocalBounds());
    writeScreenshot (image, "about-overlay.png");
    // The window around the card is dimmed; the card has its own surface.
    EXPECT_EQ (image.getPixelAt (3, 3).getAlpha(), juce::roundToInt (0.22f * 255));
    EXPECT_EQ (image.getPixelAt (panel.getX() + 20, panel.getBottom() - 4), badge->getConfig().surfaceColour);
}

TEST_F (VersionBadgeTest, ASecondShowAboutReplacesTheFirstOverlay)
{
    auto* first = &openAbout();
    const juce::Component::SafePointer<juce::Component> firstGone (first);
    auto& second = openAbout();
    EXPECT_EQ (firstGone, nullptr);
    EXPECT_EQ (overlaysIn (window), 1);
    EXPECT_EQ (badge->getOverlay(), &second);
}

TEST_F (VersionBadgeTest, EscapeClosesLaterAndOnlyWithoutModifiers)
{
    auto& overlay = openAbout();
    EXPECT_FALSE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    pumpFor (20);
    EXPECT_EQ (overlaysIn (window), 1);

    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    // Closing is posted: the overlay is still there while its own handler runs.
    EXPECT_EQ (badge->getOverlay(), &overlay);
    EXPECT_TRUE (pumpUntil ([&] { return badge->getOverlay() == nullptr; }));
    EXPECT_EQ (overlaysIn (window), 0);
}

TEST_F (VersionBadgeTest, AClickBesideThePanelClosesAClickOnItDoesNot)
{
    ASSERT_TRUE (showOnDesktop (window));
    auto& overlay = openAbout();
    Pointer pointer (window);

    const auto panelArea = overlay.getPanel().getBounds().toFloat();
    pointer.click (panelArea.getCentre().translated (0.0f, -20.0f));
    pumpFor (30);
    ASSERT_EQ (badge->getOverlay(), &overlay);

    pointer.click ({ 5.0f, 5.0f });
    EXPECT_TRUE (pumpUntil ([&] { return badge->getOverlay() == nullptr; }));
}

TEST_F (VersionBadgeTest, ThePanelsCloseButtonCloses)
{
    auto& overlay = openAbout();
    overlay.getPanel().closeButton.triggerClick();
    EXPECT_TRUE (pumpUntil ([&] { return badge->getOverlay() == nullptr; }));
}

TEST_F (VersionBadgeTest, DestroyingTheBadgeRemovesTheOverlayAtOnceAndAPendingCloseFindsNothing)
{
    auto& overlay = openAbout();
    overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    badge.reset();
    EXPECT_EQ (overlaysIn (window), 0);
    pumpFor (30);
    EXPECT_EQ (window.getNumChildComponents(), 0);
}

TEST_F (VersionBadgeTest, AClickOnTheBadgeOpensACallOutInTheWindow)
{
    const auto callOuts = [this] {
        std::vector<juce::CallOutBox*> boxes;
        for (auto* child : window.getChildren())
            if (auto* box = dynamic_cast<juce::CallOutBox*> (child))
                boxes.push_back (box);
        return boxes;
    };

    badge->mouseUp (mouseEventOn (*badge, { 200.0f, 5.0f }, {}));
    EXPECT_TRUE (callOuts().empty());

    badge->mouseUp (mouseEventOn (*badge, { 5.0f, 5.0f }, {}));
    const auto boxes = callOuts();
    ASSERT_EQ (boxes.size(), 1u);
    EXPECT_NE (dynamic_cast<VersionBadge::Panel*> (boxes.front()->getChildComponent (0)), nullptr);
    boxes.front()->dismiss();
    EXPECT_TRUE (pumpUntil ([&] { return callOuts().empty(); }));
}

TEST_F (VersionBadgeTest, WithoutAWindowShowAboutFallsBackToACallOut)
{
    const auto onDesktop = [] {
        std::vector<juce::CallOutBox*> boxes;
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* box = dynamic_cast<juce::CallOutBox*> (juce::Desktop::getInstance().getComponent (i)))
                boxes.push_back (box);
        return boxes;
    };

    window.removeChildComponent (badge.get());
    badge->showAbout();
    EXPECT_EQ (badge->getOverlay(), nullptr);
    const auto boxes = onDesktop();
    ASSERT_EQ (boxes.size(), 1u);
    boxes.front()->dismiss();
    EXPECT_TRUE (pumpUntil ([&] { return onDesktop().empty(); }));
}
