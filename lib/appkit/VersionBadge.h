#pragma once

#include "appkit/ProductIdentity.h"
#include "appkit/Translations.h"
#include "appkit/UpdateChecker.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quorvane::appkit
{
// The version text with a lower-case "v": "0.6.2" and "V0.6.2" give "v0.6.2". Blanks
// around it are dropped; a text that starts with anything but a digit or "v" stays as
// it is (trimmed).
juce::String withVPrefix (const juce::String& text);

// Whether the release remembered in the checker's settings file is newer than the
// running version. False without a settings file or a remembered release.
bool knownNewerRelease (const UpdateChecker& checker);

// The maker's kit component that stands for the running build: the running version
// and format, a dot and the accent colour while a newer release is known, and the
// version panel, opened in a call-out box on a click or full-window over the window
// as the about overlay (showAbout).
class VersionBadge : public juce::Component, public juce::SettableTooltipClient
{
public:
    // One row of the panel's libraries table. commit and state, when set, replace
    // what the panel reads from the version text.
    struct Library
    {
        juce::String name;
        juce::String version;
        juce::String repository; // GitHub "owner/name", or empty
        juce::String commit;
        juce::String state;
    };

    // Draws into a square of that size centred on (centreX, centreY).
    using Painter = std::function<void (juce::Graphics&, float centreX, float centreY, float size)>;

    // Everything the badge and its panels show; filled once by the application.
    struct Config
    {
        juce::String product; // empty with an identity: the identity's product name
        juce::String byline;
        juce::String pageLink; // the product page
        juce::String siteLink; // the maker's site
        juce::String buildStamp; // this build's commit, without the "g"
        juce::int64 buildTime = 0; // YYYYMMDDhhmmss in UTC
        bool dirty = false; // built from a modified working tree
        juce::String platform = juce::SystemStats::getOperatingSystemName();
        juce::String platformDetail;
        juce::String host;
        juce::String edition;
        std::vector<Library> libraries;
        // An optional row under the product's, shown when coreVersion is set.
        juce::String coreName = "core ";
        juce::String coreVersion;
        juce::String coreRepository;
        Painter emblemPainter; // empty: the kit's own emblem
        Painter logoPainter; // empty: the maker's logo
        std::optional<ProductIdentity> identity; // set: the panel's title is the brand mark
        juce::Colour markPrimary { 0xffac93ff };
        juce::Colour markSecondary { 0xffffffff };
        std::optional<juce::Colour> markHover;
        juce::Colour lineColour { 0xff7c4dff };
        juce::Colour accentColour { 0xff9778ff };
        juce::Colour highlightColour { 0xffff8822 };
        juce::Colour textColour { 0xffd8d8d8 };
        juce::Colour surfaceColour { 0xff111119 };
        // The privacy note and its details; the GitHub texts are translated, and shown
        // as their maker's-site forms when the checker asks the maker's endpoint.
        juce::String privacyShort = texts::githubPrivacyNote;
        juce::String privacyLong = texts::githubPrivacyDetails;
        juce::String note;
        juce::String supportPrompt = texts::supportHeading;
        juce::String supportLabel;
        juce::String supportLink; // empty: no support row
    };

    // One library's build as the panel shows it.
    struct BuildStamp
    {
        juce::String tag;
        juce::String state; // "local", "dirty", "local+dirty" or empty
        juce::String commit; // as in the version text, with its leading "g"
        juce::String time; // product row only
    };

    // The panel's pages; the version panel has one.
    enum class Page
    {
        main
    };

    class Panel;
    class AboutOverlay;

    // format: the build form shown under the version ("Standalone").
    VersionBadge (UpdateChecker& checker, Config config, juce::String format);
    // Closes an open about overlay at once.
    ~VersionBadge() override;

    // The display typeface handed to every panel; may stay empty.
    void setTypeface (juce::Typeface::Ptr newTypeface);

    // Opens the version panel full-window over parent (the badge's top-level component
    // when null), replacing an open overlay. Escape, a click beside the panel and its
    // Close button close it from a later message-loop call. Without a top-level
    // component the panel opens in a call-out box instead.
    void showAbout (juce::Component* parent = nullptr, Page page = Page::main);
    // Opens a new panel in a call-out box pointing at the badge.
    void togglePanel();
    std::unique_ptr<Panel> makePanel();

    UpdateChecker& getUpdateChecker() const noexcept { return updateChecker; }
    const Config& getConfig() const noexcept { return config; }
    // The open about overlay, or null.
    AboutOverlay* getOverlay() const noexcept { return overlay.get(); }

    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

private:
    UpdateChecker& updateChecker;
    Config config;
    juce::String format;
    juce::Typeface::Ptr typeface;
    std::unique_ptr<AboutOverlay> overlay;

    JUCE_DECLARE_NON_COPYABLE (VersionBadge)
};
}
