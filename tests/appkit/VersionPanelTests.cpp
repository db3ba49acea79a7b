// The version panel: its size and layout, the libraries table and its links, the
// product page and support links, copying the build stamp, the hover line and how it
// looks (needs a display: run under xvfb-run).

#include "appkit/AboutOverlay.h"
#include "appkit/LinkOpener.h"
#include "appkit/VersionPanel.h"

#include "VersionBadgeFixtures.h"
#include "support/ImageInk.h"

#include <gtest/gtest.h>

using namespace quorvane::appkit;
using namespace testing_support;
using Panel = VersionBadge::Panel;

namespace
{
juce::String lines (std::initializer_list<juce::String> texts)
{
    juce::StringArray all;
    for (const auto& text : texts)
        all.add (text);
    return all.joinIntoString ("\n");
}

bool displayReachable()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

class VersionPanelTest : public BadgeTest
{
protected:
    UpdateChecker checker { checkerConfig() };
    std::vector<juce::URL> launched;

    std::unique_ptr<VersionBadge> badgeWith (VersionBadge::Config config)
    {
        return std::make_unique<VersionBadge> (checker, std::move (config), "Standalone");
    }

    std::unique_ptr<Panel> panelFor (VersionBadge& badge)
    {
        auto panel = badge.makePanel();
        panel->launch = [this] (const juce::URL& url) {
            launched.push_back (url);
            return true;
        };
        return panel;
    }

    static juce::Image paint (juce::Component& component)
    {
        return component.createComponentSnapshot (component.getLocalBounds());
    }
};

// Tests that read back the display's clipboard; ctest runs them one at a time.
class VersionPanelClipboard : public VersionPanelTest
{
};
}

TEST_F (VersionPanelTest, IsLaidOutAtItsStatedSize)
{
    auto badge = badgeWith (appBadgeConfig());
    const auto panel = panelFor (*badge);
    const int W = panel->getWidth();
    EXPECT_GE (W, 560);
    EXPECT_EQ (panel->getHeight(), 436);
    EXPECT_EQ (panel->rows.size(), 5);

    EXPECT_EQ (panel->getStampArea(), juce::Rectangle<int> (8, 92, W - 16, 100));
    EXPECT_EQ (panel->rows[0]->name.getBounds(), juce::Rectangle<int> (24, 97, panel->rows[0]->name.getWidth(), 18));
    EXPECT_EQ (panel->rows[4]->name.getY(), 97 + 4 * 18);
    EXPECT_EQ (panel->editionLabel.getY(), 198);
    EXPECT_EQ (panel->platformLabel.getBounds(), juce::Rectangle<int> (14, 216, W - 28, 18));
    EXPECT_EQ (panel->checkButton.getBounds(), juce::Rectangle<int> (14, 242, 220, 26));
    EXPECT_EQ (panel->autoToggle.getBounds(), juce::Rectangle<int> (248, 242, W - 28 - 234, 26));
    EXPECT_EQ (panel->privacyLabel.getY(), 270);
    EXPECT_EQ (panel->statusLabel.getBounds(), juce::Rectangle<int> (14, 290, W - 28, 20));
    EXPECT_EQ (panel->supportArea.getBounds().getY(), 436 - 36 - 72);
    EXPECT_EQ (panel->supportArea.getHeight(), 72);
    EXPECT_EQ (panel->getHoverArea(), juce::Rectangle<int> (14, 436 - 24, W - 28, 18));
    EXPECT_EQ (panel->closeButton.getBounds(), juce::Rectangle<int> (W - 34, 8, 26, 26));

    // The product page link sits at the right end of the edition row.
    EXPECT_EQ (panel->pageLinkButton.getRight(), W - 14);
    EXPECT_EQ (panel->editionLabel.getRight(), panel->pageLinkButton.getX());

    // The brand mark takes the largest height that leaves room for the Close button,
    // its wordmark starting at the content's left edge at the earliest.
    ASSERT_NE (panel->brandMark, nullptr);
    const auto mark = panel->brandMark->getBounds();
    const int n = mark.getHeight();
    EXPECT_GE (n, 24);
    EXPECT_LE (n, 77);
    EXPECT_EQ (mark.getY(), 48 - n / 2);
    EXPECT_GE (mark.getX() + 47, 14);
    if (n < 77)
    {
        EXPECT_GT (panel->brandMark->preferredWidth (n + 1), W - 28 - 26);
    }
}

TEST_F (VersionPanelTest, GrowsWithItsTableCoreRowAndNoteAndShrinksWithoutSupport)
{
    auto config = appBadgeConfig();
    config.libraries = { { "a", "1" } };
    const auto shortTable = panelFor (*badgeWith (config));
    EXPECT_EQ (shortTable->getWidth(), 560);
    EXPECT_EQ (shortTable->getHeight(), 274 + 2 * 18 + 72);

    config.libraries.push_back ({ juce::String::repeatedString ("very-long-library-name-", 40), "v1.0.0" });
    const auto longTable = panelFor (*badgeWith (config));
    EXPECT_GT (longTable->getWidth(), 560);
    const auto& lastRow = *longTable->rows.getLast();
    EXPECT_LE (lastRow.time.getRight(), longTable->getWidth() - 14);
    // The table ends where the time column does; the panel keeps 24 px beside it.
    EXPECT_EQ (longTable->getWidth(), lastRow.time.getRight() + 24);

    config = appBadgeConfig();
    config.coreVersion = "v0.61.2";
    config.coreName = "core  ";
    const auto withCore = panelFor (*badgeWith (config));
    EXPECT_EQ (withCore->getHeight(), 436 + 18);
    EXPECT_EQ (withCore->rows[1]->name.getText(), "core");
    EXPECT_EQ (withCore->getStamps()[1].tag, "v0.61.2");

    config.supportLink = {};
    const auto noSupport = panelFor (*badgeWith (config));
    EXPECT_EQ (noSupport->getHeight(), 436 + 18 - 72);
    EXPECT_FALSE (noSupport->supportArea.isShowing() || noSupport->supportArea.getParentComponent() != nullptr);

    config.note = "Built for the bench test.";
    const auto withNote = panelFor (*badgeWith (config));
    EXPECT_GT (withNote->getHeight(), noSupport->getHeight() + 18);
    EXPECT_EQ (withNote->noteLabel.getBottom(), withNote->getHeight() - 36);
}

TEST_F (VersionPanelTest, ProductRowTellsThisBuild)
{
    struct Case
    {
        const char* version;
        const char* buildStamp;
        bool dirty;
        const char* tag;
        const char* state;
        const char* commit;
        bool release;
    };
    const Case cases[] = {
        { "0.6.2", "70de5a5", false, "v0.6.2", "", "g70de5a5", true },
        { "0.6.2-beta+abc", "", false, "v0.6.2", "", "", false },
        // A version of two numbers is its own tag, but no release.
        { "v1.2", "", false, "v1.2", "", "", false },
        { "0.6.2-3-gabc1234-dirty (local)", "", false, "v0.6.2", "local+dirty", "gabc1234", false },
        { "0.6.2-3-gabc1234-dirty (local)", "70de5a5", false, "v0.6.2", "local+dirty", "g70de5a5", false },
        { "0.6.2-3-gabc1234-dirty (local)", "", true, "v0.6.2", "dirty", "gabc1234", false },
    };
    for (const auto& c : cases)
    {
        auto checkerSettings = checkerConfig();
        checkerSettings.version = c.version;
        UpdateChecker versioned (checkerSettings);
        auto config = appBadgeConfig();
        config.buildStamp = c.buildStamp;
        config.dirty = c.dirty;
        VersionBadge badge (versioned, config, "Standalone");
        const auto panel = badge.makePanel();
        const auto& stamp = panel->getStamps().front();
        EXPECT_EQ (stamp.tag, c.tag) << c.version;
        EXPECT_EQ (stamp.state, c.state) << c.version;
        EXPECT_EQ (stamp.commit, c.commit) << c.version;
        EXPECT_EQ (panel->isRelease(), c.release) << c.version;
        EXPECT_EQ (panel->rows[0]->tag.getText(), c.tag);
    }
}

TEST (VersionPanelStamps, ReadTagStateAndCommitFromVersionTexts)
{
    struct Case
    {
        const char* version;
        const char* tag;
        const char* state;
        const char* commit;
    };
    const Case cases[] = {
        { "v1.2.3", "v1.2.3", "", "" },
        { "  v1.2.3-4-g0123abc  ", "v1.2.3", "", "g0123abc" },
        { "1.0.0-DIRTY", "1.0.0", "dirty", "" },
        { "1.0.0 (LOCAL)", "1.0.0", "local", "" },
        { "1.0.0-gdeadbee-extra-dirty (local) more", "1.0.0", "local+dirty", "gdeadbee" },
        { "-gabc", "", "", "" }, // "-g" at the very start names no commit
        { "", "", "", "" },
    };
    for (const auto& c : cases)
    {
        const auto stamp = Panel::parseBuildStamp (c.version);
        EXPECT_EQ (stamp.tag, c.tag) << c.version;
        EXPECT_EQ (stamp.state, c.state) << c.version;
        EXPECT_EQ (stamp.commit, c.commit) << c.version;
        EXPECT_EQ (stamp.time, "") << c.version;
    }
}

TEST (VersionPanelStamps, BuildTimeInLocalTimeWithItsZone)
{
    const char* saved = std::getenv ("TZ");
    const auto inZone = [] (const char* zone, juce::int64 time) {
        ::setenv ("TZ", zone, 1);
        ::tzset();
        return Panel::buildTimeText (time);
    };

    EXPECT_EQ (inZone ("UTC-1", 20240229123000), "2024-02-29 13:30 (UTC+1)");
    EXPECT_EQ (inZone ("UTC0", 20240229123059), "2024-02-29 12:30 (UTC)");
    EXPECT_EQ (inZone ("IST-5:30", 20240229203000), "2024-03-01 02:00 (UTC+5:30)");
    EXPECT_EQ (inZone ("<-03>3", 20240101010000), "2023-12-31 22:00 (UTC-3)");
    EXPECT_EQ (inZone ("UTC0", 20000229000000), "2000-02-29 00:00 (UTC)");
    for (const juce::int64 invalid : { 20230229123000LL, 19000229123000LL, 20241301123000LL, 20240001123000LL, 20240431123000LL,
                                       20240229243000LL, 20240229126000LL, 20240229123060LL, 0LL, 2024022912300LL, 202402291230000LL,
                                       -20240229123000LL })
        EXPECT_EQ (inZone ("UTC-1", invalid), juce::String (invalid));

    if (saved != nullptr)
        ::setenv ("TZ", saved, 1);
    else
        ::unsetenv ("TZ");
    ::tzset();
}

TEST_F (VersionPanelTest, LibraryRowsWithARepositoryLinkTheirTagAndCommit)
{
    auto config = appBadgeConfig();
    config.libraries = { { "quorvane-toml", "v0.3.0", "tallowmere/quorvane-toml" },
                         { "quorvane-core", "v0.61.2-5-g1a2b3c4", "tallowmere/quorvane-core" },
                         { "plain", "v1.0.0", "", "abc", "local" } };
    const auto panel = panelFor (*badgeWith (config));

    const auto& toml = *panel->rows[1];
    EXPECT_EQ (toml.tagLink.getParentComponent(), panel.get());
    EXPECT_EQ (toml.tag.getParentComponent(), nullptr);
    EXPECT_EQ (toml.tagLink.getAddress().toString (true), "https://github.com/tallowmere/quorvane-toml/releases/tag/v0.3.0");
    EXPECT_EQ (toml.tagLink.findColour (juce::HyperlinkButton::textColourId), config.accentColour);
    EXPECT_EQ (toml.commit.getParentComponent(), panel.get()); // no commit to link

    const auto& core = *panel->rows[2];
    EXPECT_EQ (core.commitLink.getButtonText(), "g1a2b3c4");
    EXPECT_EQ (core.commitLink.getAddress().toString (true), "https://github.com/tallowmere/quorvane-core/commit/1a2b3c4");
    EXPECT_EQ (core.commitLink.findColour (juce::HyperlinkButton::textColourId), juce::Colour (0xff6f6f79).brighter (0.35f));
    EXPECT_TRUE (panel->rows[2]->commitLink.getTooltip().isEmpty());

    // A row's own commit and state win over its version text.
    EXPECT_EQ (panel->getStamps()[3].commit, "abc");
    EXPECT_EQ (panel->getStamps()[3].state, "local");
    EXPECT_EQ (panel->rows[3]->tagLink.getParentComponent(), nullptr);

    panel->rows[2]->commitLink.triggerClick();
    pumpFor (20);
    ASSERT_EQ (launched.size(), 1u);
    EXPECT_EQ (launched[0].toString (true), "https://github.com/tallowmere/quorvane-core/commit/1a2b3c4");
}

TEST_F (VersionPanelTest, CopiesTheTableEditionPlatformAndPage)
{
    auto config = appBadgeConfig();
    const auto panel = panelFor (*badgeWith (config));
    const auto middleDot = juce::String::fromUTF8 ("\xc2\xb7");
    EXPECT_EQ (panel->getCopyText(), lines ({
                                         "Bass Loftwright  v0.6.2   g70de5a5  0",
                                         "quorvane-core    v0.61.2",
                                         "quorvane-toml    v0.3.0",
                                         "quorvane-appkit  v0.32.2",
                                         "JUCE             v7.0.5",
                                         "Freeware",
                                         "Standalone " + middleDot + " Linux ",
                                         "https://tallowmere.example/quorvane/bass-loftwright",
                                     }));

    config.pageLink = {};
    config.libraries = { { "x", "1.0.0-dirty" } };
    config.buildStamp = {};
    config.host = "Host 2";
    const auto plain = panelFor (*badgeWith (config));
    EXPECT_EQ (plain->pageLinkButton.getParentComponent(), nullptr);
    EXPECT_EQ (plain->getCopyText(), lines ({
                                         "Bass Loftwright  v0.6.2         0",
                                         "x                1.0.0   dirty",
                                         "Freeware",
                                         "Standalone " + middleDot + " Linux  " + middleDot + " Host 2",
                                     }));
}

TEST_F (VersionPanelTest, ThePageLinkShowsTheAddressWithoutSlashAndQuery)
{
    auto config = appBadgeConfig();
    config.pageLink = "https://tallowmere.example/quorvane/?utm_source=x";
    const auto panel = panelFor (*badgeWith (config));
    EXPECT_EQ (panel->pageLinkButton.getButtonText(), "https://tallowmere.example/quorvane");
    EXPECT_EQ (panel->pageLinkButton.getAddress().toString (true), "https://tallowmere.example/quorvane/?utm_source=x");
}

TEST (VersionPanelLinks, SupportLinkCarriesSlugPlatformAndFormat)
{
    const juce::String page = "https://tallowmere.example/feed-the-tallowmere";
    EXPECT_EQ (Panel::supportLinkUrl ("bass-loftwright", page, "Standalone").toString (true),
               page + "?from=bass-loftwright&platform=linux&format=standalone");
    EXPECT_EQ (Panel::supportLinkUrl ("My  Great--Tool-", page, "VST3").toString (true), page + "?from=mygreat-tool&platform=linux&format=vst3");
    EXPECT_EQ (Panel::supportLinkUrl ("--!!", page, "Stand-alone 2!").toString (true), page + "?platform=linux&format=standalone2");
    EXPECT_EQ (Panel::supportLinkUrl ("Tool", page, " - ").toString (true), page + "?from=tool&platform=linux");
}

TEST_F (VersionPanelTest, TheSupportLinkIsTheAppsAndOpensFromTheSupportArea)
{
    const auto panel = panelFor (*badgeWith (appBadgeConfig()));
    const juce::String expected = "https://tallowmere.example/feed-the-tallowmere?from=bass-loftwright&platform=linux&format=standalone";
    EXPECT_EQ (panel->getSupportUrl().toString (true), expected);
    EXPECT_EQ (panel->supportLinkButton.getAddress().toString (true), expected);
    panel->supportArea.triggerClick();
    panel->supportLinkButton.triggerClick();
    pumpFor (20);
    ASSERT_EQ (launched.size(), 2u);
    EXPECT_EQ (launched[0].toString (true), expected);
    EXPECT_EQ (launched[1].toString (true), expected);

    // Without an identity the slug comes from the product's name.
    auto config = appBadgeConfig();
    config.identity.reset();
    config.product = "Bass Loftwright";
    EXPECT_EQ (panelFor (*badgeWith (config))->getSupportUrl().getParameterValues()[0], "bassloftwright");
}

TEST_F (VersionPanelTest, PrivacyNoteNamesTheAskedHostInTheUsersLanguage)
{
    auto badge = badgeWith (appBadgeConfig());
    const auto maker = panelFor (*badge);
    EXPECT_EQ (maker->privacyLabel.getText(), "Asks tallowmere.example for the latest release.");
    EXPECT_TRUE (maker->privacyLabel.getTooltip().startsWith ("The request goes to tallowmere.example, the maker's site,"));
    EXPECT_EQ (maker->autoToggle.getTooltip(), maker->privacyLabel.getTooltip());

    {
        const ScopedLanguage german ("de");
        const auto inGerman = panelFor (*badge);
        EXPECT_EQ (inGerman->privacyLabel.getText(), "Fragt tallowmere.example nach der neuesten Version.");
    }

    auto gitHub = gitHubConfig();
    gitHub.settings = [this] { return settings.get(); };
    UpdateChecker gitHubChecker (gitHub);
    VersionBadge gitHubBadge (gitHubChecker, appBadgeConfig(), "Standalone");
    const auto panel = gitHubBadge.makePanel();
    EXPECT_EQ (panel->privacyLabel.getText(), texts::githubPrivacyNote);
    EXPECT_EQ (panel->privacyLabel.getTooltip(), texts::githubPrivacyDetails);
    EXPECT_EQ (panel->getReleasePage(), "https://github.com/tallowmere/loftwright/releases/latest");

    auto custom = appBadgeConfig();
    custom.privacyShort = "We ask our own server.";
    EXPECT_EQ (panelFor (*badgeWith (custom))->privacyLabel.getText(), "We ask our own server.");
}

TEST_F (VersionPanelTest, OnlyTheKitsOwnPromptIsTranslated)
{
    const ScopedLanguage german ("de");
    auto config = appBadgeConfig();
    EXPECT_EQ (panelFor (*badgeWith (config))->promptLabel.getText(), juce::String::fromUTF8 ("Gef\xc3\xa4llt Ihnen die App?"));
    config.supportPrompt = "Enjoying it?";
    EXPECT_EQ (panelFor (*badgeWith (config))->promptLabel.getText(), "Enjoying it?");
    EXPECT_EQ (panelFor (*badgeWith (config))->supportLinkButton.getButtonText(), "Feed the Tallowmere");
}

TEST_F (VersionPanelClipboard, AClickInTheBoxCopiesAndTheMarkLastsFromTheLastClick)
{
    if (! displayReachable())
        GTEST_SKIP() << "the clipboard needs a display";
    const auto panel = panelFor (*badgeWith (appBadgeConfig()));
    const auto inBox = panel->getStampArea().getCentre().toFloat();

    panel->mouseDown (mouseEventOn (*panel, { 3.0f, 3.0f }));
    EXPECT_FALSE (panel->isShowingCopied());

    panel->mouseDown (mouseEventOn (*panel, inBox));
    EXPECT_TRUE (panel->isShowingCopied());
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), panel->getCopyText());

    pumpFor (500);
    panel->mouseDown (mouseEventOn (*panel, inBox));
    const auto second = juce::Time::getMillisecondCounter();
    pumpFor (900);
    EXPECT_TRUE (panel->isShowingCopied());
    EXPECT_TRUE (pumpUntil ([&] { return ! panel->isShowingCopied(); }));
    EXPECT_GE (juce::Time::getMillisecondCounter() - second, 1000u);
}

TEST_F (VersionPanelClipboard, LinksInTheBoxOpenTheirPageWithoutCopyingAndTheMenuCopiesOnRequest)
{
    if (! displayReachable())
        GTEST_SKIP() << "needs a display";
    auto config = appBadgeConfig();
    config.libraries.insert (config.libraries.begin(), { "quorvane-toml", "v0.3.0", "tallowmere/quorvane-toml" });
    auto badge = badgeWith (config);
    auto panel = panelFor (*badge);
    ASSERT_TRUE (showOnDesktop (*panel));
    Pointer pointer (*panel);

    const auto& link = panel->rows[1]->tagLink;
    pointer.click (link.getBounds().getCentre().toFloat());
    pumpFor (30);
    ASSERT_EQ (launched.size(), 1u);
    EXPECT_EQ (launched[0].toString (true), "https://github.com/tallowmere/quorvane-toml/releases/tag/v0.3.0");
    EXPECT_FALSE (panel->isShowingCopied());

    // A right click, or Ctrl with the left button as everywhere in the kit, offers the
    // copy instead of doing it.
    auto& desktop = juce::Desktop::getInstance();
    const auto onName = panel->rows[2]->name.getBounds().getCentre().toFloat();
    struct Press
    {
        const char* name;
        int button;
        int keys;
    };
    for (const auto& press : { Press { "right button", juce::ModifierKeys::rightButtonModifier, 0 },
                               Press { "Ctrl + left button", juce::ModifierKeys::leftButtonModifier, juce::ModifierKeys::ctrlModifier } })
    {
        SCOPED_TRACE (press.name);
        juce::SystemClipboard::copyTextToClipboard ("left alone");
        const int before = desktop.getNumComponents();
        pointer.click (onName, press.button, press.keys);
        ASSERT_TRUE (pumpUntil ([&] { return desktop.getNumComponents() > before; }));
        EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), "left alone");
        // Choose its one item from the keyboard.
        auto* menu = desktop.getComponent (desktop.getNumComponents() - 1);
        menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        EXPECT_TRUE (pumpUntil ([&] { return juce::SystemClipboard::getTextFromClipboard() == panel->getCopyText(); }));
        EXPECT_TRUE (panel->isShowingCopied());
        ASSERT_TRUE (pumpUntil ([&] { return desktop.getNumComponents() == before; }));
    }

    // A plain click on the table's text copies.
    ASSERT_TRUE (pumpUntil ([&] { return ! panel->isShowingCopied(); }));
    pointer.click (onName);
    EXPECT_TRUE (panel->isShowingCopied());
}

TEST_F (VersionPanelTest, TheHoverLineNamesTheLinkUnderThePointer)
{
    if (! displayReachable())
        GTEST_SKIP() << "needs a display";
    auto panel = panelFor (*badgeWith (appBadgeConfig()));
    ASSERT_TRUE (showOnDesktop (*panel));
    Pointer pointer (*panel);

    pointer.moveTo (panel->pageLinkButton.getBounds().getCentre().toFloat());
    EXPECT_EQ (panel->getHoverUrl(), appBadgeConfig().pageLink);
    pointer.moveTo (panel->supportArea.getBounds().getCentre().toFloat());
    EXPECT_EQ (panel->getHoverUrl(), panel->getSupportUrl().toString (true));
    pointer.moveTo (panel->brandMark->getBounds().getCentre().toFloat());
    EXPECT_EQ (panel->getHoverUrl(), "https://tallowmere.example/quorvane/bass-loftwright");
    pointer.moveTo (panel->getStampArea().getCentre().toFloat());
    EXPECT_EQ (panel->getHoverUrl(), "");

    pointer.moveTo (panel->pageLinkButton.getBounds().getCentre().toFloat());
    auto image = paint (*panel);
    const auto hoverInk = boundsWhere (image.getClippedImage (panel->getHoverArea()), [] (juce::Colour c) { return c.getAlpha() > 100; });
    EXPECT_TRUE (hoverInk.has_value());
    pointer.moveTo ({ 2.0f, 2.0f });
    EXPECT_EQ (panel->getHoverUrl(), "");
}

TEST_F (VersionPanelTest, LinksReachTheBrowserOnlyThroughTheOpenerAndOnlyOverHttps)
{
    std::vector<juce::StringArray> commands;
    detail::setCommandRunner ([&] (const juce::StringArray& command) {
        commands.push_back (command);
        return true;
    });

    auto badge = badgeWith (appBadgeConfig());
    auto panel = badge->makePanel(); // the default opener
    for (const char* release : { "https://tallowmere.example/r/0.7.0", "file:///etc/passwd", "http://tallowmere.example/r" })
    {
        panel->showUpdateLink ("0.7.0", juce::URL (release));
        panel->downloadLink.triggerClick();
        pumpFor (20);
    }
    panel->brandMark->openPage (juce::URL (panel->brandMark->pageUrl));
    detail::setCommandRunner (nullptr);

    ASSERT_EQ (commands.size(), 2u);
    EXPECT_EQ (commands[0], juce::StringArray ({ "xdg-open", "https://tallowmere.example/r/0.7.0" }));
    EXPECT_EQ (commands[1], juce::StringArray ({ "xdg-open", "https://tallowmere.example/quorvane/bass-loftwright" }));
}

TEST_F (VersionPanelTest, TitleWithoutIdentityShowsEmblemNameAndBylineLink)
{
    auto config = appBadgeConfig();
    config.identity.reset();
    config.product = "Bass Loftwright";
    const auto panel = panelFor (*badgeWith (config));
    EXPECT_EQ (panel->brandMark, nullptr);
    EXPECT_EQ (panel->titleLink.getButtonText(), "by Tallowmere");
    EXPECT_EQ (panel->titleLink.getAddress().toString (true), "https://tallowmere.example");
    EXPECT_EQ (panel->titleHit.getBounds(), juce::Rectangle<int> (14, 12, (panel->getWidth() - 28) / 2, 72));
    EXPECT_EQ (panel->titleLink.getX(), 14 + (panel->getWidth() - 28) / 2 + 66 + 10);

    const auto image = paint (*panel);
    writeScreenshot (image, "version-panel-without-identity.png");
    // The kit's emblem (its orange centre) sits in the left square, the maker's logo
    // (white) in the right one.
    const auto centreDot = boundsWhere (image, [] (juce::Colour c) { return c == juce::Colour (0xffff8a3d); });
    ASSERT_TRUE (centreDot);
    EXPECT_TRUE (juce::Rectangle<int> (14 - 33, 15, 66 + 33, 66).contains (*centreDot));
    const auto rightHalf = image.getClippedImage ({ 14 + (panel->getWidth() - 28) / 2, 15, 66, 66 });
    EXPECT_TRUE (hasColour (rightHalf, juce::Colours::white));

    panel->titleHit.mouseUp (mouseEventOn (panel->titleHit, { 5.0f, 5.0f }, {}));
    ASSERT_EQ (launched.size(), 1u);
    EXPECT_EQ (launched[0].toString (true), config.pageLink);
}

TEST_F (VersionPanelTest, LooksRightInTheOverlayInEnglishAndGerman)
{
    for (const char* language : { "en", "de" })
    {
        const ScopedLanguage shown (language);
        rememberLatest ("0.7.0");
        auto config = appBadgeConfig();
        config.buildTime = 20240229123000;
        config.note = "Test build: not for release.";
        config.libraries.insert (config.libraries.begin() + 1, { "quorvane-toml", "v0.3.0-2-g1a2b3c4", "tallowmere/quorvane-toml" });
        juce::Component window;
        window.setSize (960, 600);
        VersionBadge badge (checker, config, "Standalone");
        window.addChildComponent (badge);
        badge.showAbout();
        auto& panel = badge.getOverlay()->getPanel();
        panel.mouseDown (mouseEventOn (panel, panel.getStampArea().getCentre().toFloat()));

        const auto image = window.createComponentSnapshot (window.getLocalBounds());
        writeScreenshot (image, (juce::String ("about-overlay-") + language + ".png").toRawUTF8());
        const auto card = image.getClippedImage (panel.getBounds());

        EXPECT_TRUE (panel.downloadLink.isVisible());
        EXPECT_EQ (panel.downloadLink.getButtonText(), language == juce::String ("en") ? "Update available: v0.7.0, download"
                                                                                         : juce::String::fromUTF8 ("Update verf\xc3\xbc" "gbar: v0.7.0, herunterladen"));
        // The support emblem is drawn in the highlight colour in its slot.
        const auto emblem = boundsWhere (card.getClippedImage (panel.supportArea.getBounds()), [] (juce::Colour c) {
            return c.getHue() > 0.05f && c.getHue() < 0.1f && c.getSaturation() > 0.5f && c.getBrightness() > 0.7f;
        });
        EXPECT_TRUE (emblem);
        // The Close cross is drawn in its button.
        EXPECT_TRUE (boundsWhere (card.getClippedImage (panel.closeButton.getBounds()), [] (juce::Colour c) { return c.getBrightness() > 0.4f; }));
        settings->removeValue ("updateLastSeenLatest");
    }
}

// Registered once more with an unreachable display (see CMakeLists.txt); skipped where
// a display answers.
TEST_F (VersionPanelTest, WithoutADisplayNothingIsCopiedAndNothingClaimsSo)
{
    if (displayReachable())
        GTEST_SKIP() << "runs where no display answers";
    const auto panel = panelFor (*badgeWith (appBadgeConfig()));
    panel->mouseDown (mouseEventOn (*panel, panel->getStampArea().getCentre().toFloat()));
    EXPECT_FALSE (panel->isShowingCopied());
}
