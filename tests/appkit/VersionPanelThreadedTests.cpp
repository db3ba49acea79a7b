// The version panel's update row against the real update checker and its thread, with
// scripted answers (no network): the states and their texts in two languages, the
// automatic-check switch, and panels closed while a check runs.

#include "appkit/AboutOverlay.h"
#include "appkit/VersionPanel.h"

#include "VersionBadgeFixtures.h"

#include <gtest/gtest.h>

using namespace quorvane::appkit;
using namespace testing_support;
using Panel = VersionBadge::Panel;

namespace
{
const std::string newerAnswer = R"({"schema":1,"latest":"0.7.0","outdated":true,"url":"https://tallowmere.example/r/0.7.0"})";
const std::string sameAnswer = R"({"schema":1,"latest":"0.6.2","outdated":false})";

FakeAnswer unreachable()
{
    FakeAnswer a;
    a.connects = false;
    return a;
}

// What the update row shows.
struct Row
{
    bool linkShown;
    juce::String text;
    juce::Colour colour;
};

Row rowOf (const Panel& panel)
{
    if (panel.downloadLink.isVisible())
        return { true, panel.downloadLink.getButtonText(), panel.downloadLink.findColour (juce::HyperlinkButton::textColourId) };
    EXPECT_TRUE (panel.statusLabel.isVisible());
    return { false, panel.statusLabel.getText(), panel.statusLabel.findColour (juce::Label::textColourId) };
}

class VersionPanelThreaded : public BadgeTest
{
protected:
    // One check from the panel's button, waited for.
    static void checkNow (Panel& panel)
    {
        panel.runCheck();
        ASSERT_TRUE (pumpUntil ([&] { return panel.checkButton.isEnabled(); }));
    }

    // Waits until the checker has handed its result on (it stamps the time of the check).
    bool checkDelivered()
    {
        return pumpUntil ([this] { return settings->containsKey ("updateLastCheckEpoch"); });
    }
};
}

TEST_F (VersionPanelThreaded, UpdateRowReportsEachOutcomeInTheUsersLanguage)
{
    struct Case
    {
        const char* language;
        FakeAnswer answer;
        const char* runningVersion;
        bool linkShown;
        const char* text;
        juce::uint32 colour;
    };
    const Case cases[] = {
        { "en", answer (newerAnswer), "0.6.2", true, "Update available: v0.7.0, download", 0xffff8822 },
        { "en", answer (newerAnswer), "0.6.2-4-gabc1234", true, "Latest release: v0.7.0, download", 0xffff8822 },
        { "en", answer (sameAnswer), "0.6.2", false, "Up to date", 0xff7be29a },
        { "en", unreachable(), "0.6.2", false, "Could not check (offline?)", 0xffb0b0b8 },
        { "de", answer (newerAnswer), "0.6.2", true, "Update verf\xc3\xbc" "gbar: v0.7.0, herunterladen", 0xffff8822 },
        { "de", answer (newerAnswer), "0.6.2-4-gabc1234", true, "Neueste Version: v0.7.0, herunterladen", 0xffff8822 },
        { "de", answer (sameAnswer), "0.6.2", false, "Aktuell", 0xff7be29a },
        { "de", unreachable(), "0.6.2", false, "Pr\xc3\xbc" "fung fehlgeschlagen (offline?)", 0xffb0b0b8 },
    };
    for (const auto& c : cases)
    {
        const ScopedLanguage language (c.language);
        auto gate = std::make_shared<Gate>();
        auto config = checkerConfig (c.answer, gate);
        config.version = c.runningVersion;
        UpdateChecker checker (config);
        VersionBadge badge (checker, appBadgeConfig(), "Standalone");
        const auto panel = badge.makePanel();
        EXPECT_EQ (rowOf (*panel).text, "") << c.text;

        panel->runCheck();
        EXPECT_FALSE (panel->checkButton.isEnabled());
        const auto checking = rowOf (*panel);
        EXPECT_EQ (checking.text, juce::String (c.language) == "en" ? juce::String ("Checking for updates") : juce::String ("Suche nach Updates"));
        EXPECT_EQ (checking.colour, juce::Colour (0xff9a9aa4));

        gate->open();
        ASSERT_TRUE (pumpUntil ([&] { return panel->checkButton.isEnabled(); })) << c.text;
        const auto row = rowOf (*panel);
        EXPECT_EQ (row.linkShown, c.linkShown) << c.text;
        EXPECT_EQ (row.text, juce::String::fromUTF8 (c.text));
        EXPECT_EQ (row.colour, juce::Colour (c.colour)) << c.text;
        if (c.linkShown)
        {
            EXPECT_EQ (panel->downloadLink.getAddress().toString (true), "https://tallowmere.example/r/0.7.0");
            EXPECT_EQ (panel->downloadLink.getBounds(), panel->statusLabel.getBounds());
        }
        settings->clear();
    }
}

TEST_F (VersionPanelThreaded, AKnownReleaseOutlivesAFailedCheckButNotAnUpToDateOne)
{
    auto answers = std::make_shared<std::vector<FakeAnswer>> (std::vector { answer (newerAnswer), unreachable(), answer (sameAnswer) });
    auto config = checkerConfig();
    config.requestFactory = [answers, this] (const juce::String& url, const juce::String& headers, int timeoutMs) {
        auto next = answers->front();
        answers->erase (answers->begin());
        return scripted (next, log) (url, headers, timeoutMs);
    };
    UpdateChecker checker (config);
    VersionBadge badge (checker, appBadgeConfig(), "Standalone");
    const auto panel = badge.makePanel();

    checkNow (*panel);
    EXPECT_EQ (rowOf (*panel).text, "Update available: v0.7.0, download");
    EXPECT_TRUE (knownNewerRelease (checker));
    checkNow (*panel);
    EXPECT_EQ (rowOf (*panel).text, "Update available: v0.7.0, download");
    EXPECT_EQ (panel->downloadLink.getAddress().toString (true), "https://tallowmere.example/r/0.7.0");
    checkNow (*panel);
    EXPECT_EQ (rowOf (*panel).text, "Up to date");
    EXPECT_FALSE (knownNewerRelease (checker));
}

TEST_F (VersionPanelThreaded, ARememberedReleaseIsShownAtOnceWithTheReleasePage)
{
    rememberLatest ("0.7.1");
    UpdateChecker checker (checkerConfig());
    VersionBadge badge (checker, appBadgeConfig(), "Standalone");
    const auto panel = badge.makePanel();
    EXPECT_EQ (rowOf (*panel).text, "Update available: v0.7.1, download");
    EXPECT_EQ (panel->downloadLink.getAddress().toString (true), "https://tallowmere.example/quorvane/bass-loftwright");
    EXPECT_EQ (log->created, 0); // showing it asks nobody
}

TEST_F (VersionPanelThreaded, AutomaticCheckSwitchReadsAbsentAsOnAndWritesItsKey)
{
    UpdateChecker checker (checkerConfig());
    VersionBadge badge (checker, appBadgeConfig(), "Standalone");
    auto panel = badge.makePanel();
    EXPECT_TRUE (panel->autoToggle.getToggleState());
    EXPECT_EQ (panel->autoToggle.getButtonText(), "Automatically, once a day");

    panel->autoToggle.triggerClick();
    pumpFor (20);
    EXPECT_FALSE (panel->autoToggle.getToggleState());
    EXPECT_EQ (disk.stored ("updateAutoCheck"), "0");
    panel->autoToggle.triggerClick();
    pumpFor (20);
    EXPECT_EQ (disk.stored ("updateAutoCheck"), "1");
    EXPECT_EQ (log->created, 0); // the switch starts no check

    settings->setValue ("updateAutoCheck", false);
    EXPECT_FALSE (badge.makePanel()->autoToggle.getToggleState());
}

TEST_F (VersionPanelThreaded, WithoutASettingsFileTheSwitchIsOffAndStoresNothing)
{
    auto config = checkerConfig();
    config.settings = [] { return nullptr; };
    UpdateChecker checker (config);
    VersionBadge badge (checker, appBadgeConfig(), "Standalone");
    auto panel = badge.makePanel();
    EXPECT_FALSE (panel->autoToggle.getToggleState());
    panel->autoToggle.triggerClick();
    pumpFor (20);
    EXPECT_TRUE (panel->autoToggle.getToggleState());
    EXPECT_FALSE (disk.holds ("updateAutoCheck"));
}

TEST_F (VersionPanelThreaded, APanelClosedWhileItsCheckRunsGetsNothing)
{
    auto gate = std::make_shared<Gate>();
    UpdateChecker checker (checkerConfig (answer (newerAnswer), gate));
    VersionBadge badge (checker, appBadgeConfig(), "Standalone");

    auto panel = badge.makePanel();
    panel->runCheck();
    ASSERT_TRUE (pumpUntil ([&] { return log->connecting > 0; }));
    panel.reset();
    gate->open();
    EXPECT_TRUE (checkDelivered());
    EXPECT_TRUE (knownNewerRelease (checker));
}

TEST_F (VersionPanelThreaded, AnOverlayClosedWhileItsCheckRunsGetsNothing)
{
    auto gate = std::make_shared<Gate>();
    UpdateChecker checker (checkerConfig (answer (newerAnswer), gate));
    juce::Component window;
    window.setSize (900, 600);
    auto badge = std::make_unique<VersionBadge> (checker, appBadgeConfig(), "Standalone");
    window.addChildComponent (*badge);

    badge->showAbout();
    badge->getOverlay()->getPanel().runCheck();
    ASSERT_TRUE (pumpUntil ([&] { return log->connecting > 0; }));
    badge->getOverlay()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (pumpUntil ([&] { return badge->getOverlay() == nullptr; }));

    // A new overlay's check takes over the running one; replaced in turn by a third
    // overlay, it is gone when the answer comes, and the third asked for nothing.
    badge->showAbout();
    badge->getOverlay()->getPanel().runCheck();
    badge->showAbout();
    auto& third = badge->getOverlay()->getPanel();
    gate->open();
    EXPECT_TRUE (checkDelivered());
    pumpFor (20);
    EXPECT_FALSE (third.downloadLink.isVisible());
    EXPECT_EQ (third.statusLabel.getText(), "");

    // And with the badge gone too, the panel's button does nothing.
    auto orphan = badge->makePanel();
    badge.reset();
    orphan->runCheck();
    EXPECT_FALSE (orphan->checkButton.isEnabled());
    EXPECT_EQ (log->created, 1);
}
