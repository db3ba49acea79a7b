#pragma once

// The version badge as this product configures it, an update checker whose settings
// live in a temporary file, and ways to drive components: the message loop, the kit's
// language, pointer events through a real window and a stand-in for the browser.

#include "appkit/VersionBadge.h"
#include "appkit/VersionPanel.h"

#include "FakeRequest.h"
#include "UpdateCheckerFixtures.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string_view>
#include <vector>

namespace testing_support
{
inline constexpr std::array<std::string_view, 2> formerNames { "Zephine Bass Loftwright", "Vantor Generator" };

inline constexpr quorvane::appkit::ProductIdentity identity {
    .maker = "Tallowmere",
    .product = "Bass Loftwright",
    .slug = "bass-loftwright",
    .page = "https://tallowmere.example/quorvane/bass-loftwright",
    .productId = "tallowmere-bass-loftwright",
    .referralSlug = "bass-loftwright",
    .formerNames = formerNames,
};

// The badge's configuration as the application fills it.
inline quorvane::appkit::VersionBadge::Config appBadgeConfig()
{
    quorvane::appkit::VersionBadge::Config c;
    c.byline = "by Tallowmere";
    c.pageLink = "https://tallowmere.example/quorvane/bass-loftwright?utm_source=bass-loftwright&utm_medium=app";
    c.siteLink = "https://tallowmere.example";
    c.buildStamp = "70de5a5";
    c.platform = "Linux";
    c.edition = "Freeware";
    c.libraries = { { "quorvane-core", "v0.61.2" }, { "quorvane-toml", "v0.3.0" }, { "quorvane-appkit", "v0.32.2" }, { "JUCE", "v7.0.5" } };
    c.identity = identity;
    c.supportLabel = "Feed the Tallowmere";
    c.supportLink = "https://tallowmere.example/feed-the-tallowmere";
    return c;
}

// Shows the kit's texts in that language while it lives.
class ScopedLanguage
{
public:
    explicit ScopedLanguage (std::string_view code) { quorvane::appkit::detail::overrideUiLanguage (code); }
    ~ScopedLanguage() { quorvane::appkit::detail::overrideUiLanguage (""); }
    ScopedLanguage (const ScopedLanguage&) = delete;
    ScopedLanguage& operator= (const ScopedLanguage&) = delete;
};

// Puts the component on the desktop as a window with the keyboard focus (popup menus
// close at once while no window of the process has it).
inline bool showOnDesktop (juce::Component& component)
{
    component.addToDesktop (0);
    component.setVisible (true);
    auto* peer = component.getPeer();
    if (peer == nullptr)
        return false;
    peer->grabFocus();
    return pumpUntil ([peer] { return peer->isFocused(); });
}

// Pointer events sent through a window's peer, so they take the framework's own way:
// hit testing, enter and exit, mouse listeners.
class Pointer
{
public:
    explicit Pointer (juce::Component& window) : peer (*window.getPeer()) {}

    void moveTo (juce::Point<float> p) { send (p, {}); }

    // Keys such as Ctrl are held from the press to the release: the framework reads
    // them from the current modifiers, not from the event's buttons.
    void click (juce::Point<float> p, juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier,
                juce::ModifierKeys keys = {})
    {
        moveTo (p);
        juce::ModifierKeys::currentModifiers = keys;
        send (p, button);
        send (p, {});
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    }

private:
    void send (juce::Point<float> p, juce::ModifierKeys mods)
    {
        time += 300; // never a double click
        peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, mods, juce::MouseInputSource::defaultPressure,
                               juce::MouseInputSource::defaultOrientation, time);
    }

    juce::ComponentPeer& peer;
    juce::int64 time = juce::Time::currentTimeMillis();
};

// A mouse event on a component, for calling its handlers directly.
inline juce::MouseEvent mouseEventOn (juce::Component& component, juce::Point<float> position,
                                      juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), position, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
             &component, &component, now, position, now, 1, false };
}

// An update checker as this product builds it, remembering into a temporary settings
// file; each test chooses the answer.
class BadgeTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
    SettingsOnDisk disk;
    std::unique_ptr<juce::PropertiesFile> settings = disk.open();
    std::shared_ptr<RequestLog> log = std::make_shared<RequestLog>();

    quorvane::appkit::UpdateChecker::Config checkerConfig (FakeAnswer answer = {}, std::shared_ptr<Gate> gate = nullptr)
    {
        auto c = makerConfig();
        c.settings = [this] { return settings.get(); };
        c.requestFactory = scripted (std::move (answer), log, std::move (gate));
        return c;
    }

    static FakeAnswer answer (std::string body)
    {
        FakeAnswer a;
        a.body = std::move (body);
        return a;
    }

    void rememberLatest (const juce::String& version)
    {
        settings->setValue ("updateLastSeenLatest", version);
    }
};
}
