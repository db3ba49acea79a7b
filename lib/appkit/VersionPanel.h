#pragma once

#include "appkit/VersionBadge.h"
#include "appkit/chrome/BrandMark.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace quorvane::appkit
{
// The version and updates page of the maker's kit, top to bottom: the title (brand
// mark, or emblem, product name and maker line), the libraries box (every library's
// version, tag, state, commit and build time; a click copies it), edition and product
// page, format and platform, "Check for updates" with the automatic-check switch, the
// privacy note, the status or download line, the support row, an optional note, and a
// line naming the link under the pointer. Built by VersionBadge::makePanel for a
// call-out box or the about overlay. Construction and layout are in
// VersionPanel.cpp, the libraries table in VersionPanelTable.cpp, the update row in
// VersionPanelUpdates.cpp, the privacy and support texts in VersionPanelTexts.cpp,
// pointer and timer in VersionPanelEvents.cpp, painting in VersionPanelPaint.cpp.
class VersionBadge::Panel : public juce::Component, private juce::Timer
{
public:
    // A hyperlink that opens its address through the panel's launch. It keeps the
    // address itself: the framework's setURL copy-assigns the URL, which for a URL
    // without post data copies from a null buffer (undefined, if harmless).
    class Link : public juce::HyperlinkButton
    {
    public:
        void setAddress (juce::URL url) { address = std::move (url); }
        const juce::URL& getAddress() const noexcept { return address; }

        std::function<void (const juce::URL&)> open;
        void clicked() override;

    private:
        juce::URL address;
    };

    // One row of the libraries table; a link, when set up, takes its label's place.
    struct LibraryRow
    {
        juce::Label name, tag, state, commit, time;
        Link tagLink, commitLink;
    };

    // The title's product half when there is no brand mark: opens the product page.
    class TitleHit : public juce::Component, public juce::SettableTooltipClient
    {
    public:
        juce::URL url;
        std::function<void (const juce::URL&)> open;
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent& e) override;
    };

    // A click area; the panel paints what lies under it.
    class BareButton : public juce::Button
    {
    public:
        BareButton() : juce::Button ({}) {}
        void paintButton (juce::Graphics&, bool, bool) override {}
    };

    Panel (VersionBadge& badge, Config config, juce::String format, juce::Typeface::Ptr typeface);
    ~Panel() override;

    // Shows the panel's own card and its Close button, which calls close.
    void showInOverlay (std::function<void()> close);

    // The check button's action: starts the update checker's check (or takes over the
    // running one) and shows its outcome.
    void runCheck();
    // Shows the download line for that release in place of the status text.
    void showUpdateLink (const juce::String& version, const juce::URL& url);

    // The tag, state and commit written in a version text such as
    // "0.6.2-3-gabc1234-dirty (local)".
    static BuildStamp parseBuildStamp (const juce::String& version);
    // A YYYYMMDDhhmmss UTC build time in local time with its zone, such as
    // "2024-02-29 13:30 (UTC+1)"; any other number as its decimal digits.
    static juce::String buildTimeText (juce::int64 buildTime);
    // The support page with "from" (the slug of `from`), "platform" and "format".
    static juce::URL supportLinkUrl (const juce::String& from, const juce::String& address, const juce::String& format);
    // A privacy text as shown: the GitHub text translated, or its maker's-site form
    // when the checker asks the maker's endpoint; any other text unchanged.
    juce::String privacyNote (const juce::String& text, const juce::String& gitHubText, const juce::String& siteText) const;
    // The kit's own product emblem, for a Config without emblemPainter.
    static void drawEmblem (juce::Graphics& g, float centreX, float centreY, float size);

    // The panel's size for its content: its width follows the table, its height the
    // rows, the support row and the note.
    juce::Rectangle<int> preferredSize() const;

    void resized() override;
    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;

    // Opens an address; by default in the browser through openInBrowser, which takes
    // https addresses only.
    std::function<bool (const juce::URL&)> launch;

    // What the panel shows; reachable for the owner's look and for tests.
    juce::OwnedArray<LibraryRow> rows;
    std::unique_ptr<chrome::BrandMark> brandMark;
    TitleHit titleHit;
    juce::Label statusLabel, privacyLabel, editionLabel, platformLabel, promptLabel, noteLabel;
    Link titleLink, downloadLink, supportLinkButton, pageLinkButton;
    BareButton supportArea, closeButton;
    juce::ToggleButton autoToggle;
    juce::TextButton checkButton;

    const std::vector<BuildStamp>& getStamps() const noexcept { return stamps; }
    const juce::String& getCopyText() const noexcept { return copyText; }
    bool isShowingCopied() const noexcept { return copied; }
    bool isRelease() const noexcept { return release; }
    const juce::String& getReleasePage() const noexcept { return releasePage; }
    const juce::URL& getSupportUrl() const noexcept { return supportUrl; }
    juce::Rectangle<int> getStampArea() const noexcept { return stampArea; }
    juce::Rectangle<int> getHoverArea() const noexcept { return hoverArea; }
    const juce::String& getHoverUrl() const noexcept { return hoverUrl; }

private:
    void timerCallback() override;

    // Construction.
    void buildTable (const UpdateChecker::Config& checker);
    void buildTitle();
    void buildSupportRow();
    void setupLabel (juce::Label& label, const juce::String& text, juce::Colour colour);
    void setupLink (Link& link, const juce::String& text, const juce::URL& url);
    void listenForHover();
    juce::String pageLinkText() const;
    int measureNoteHeight() const;

    // Layout.
    void layOutTitle (juce::Rectangle<int> title, int closeWidth);
    void layOutSupportRow (juce::Rectangle<int> row);

    // The update row.
    void checkFinished (const UpdateChecker::Result& result);
    void storeAutoCheck();

    // The libraries box.
    void copyBuildStamp();

    // Painting.
    juce::Font panelFont (float height) const;
    void paintTitle (juce::Graphics& g) const;
    void paintCloseCross (juce::Graphics& g) const;
    void paintLibrariesBox (juce::Graphics& g) const;
    void paintSupportEmblem (juce::Graphics& g) const;

    juce::Component::SafePointer<VersionBadge> badge;
    Config config;
    juce::String format;
    juce::String gitHubWeb; // "https://" + GitHub's web host
    juce::String releasePage;
    juce::String latestShown;
    juce::URL latestUrl;
    juce::Typeface::Ptr typeface;
    juce::String copyText;
    std::vector<BuildStamp> stamps;
    juce::Rectangle<int> stampArea;
    int noteHeight = 0;
    bool copied = false;
    int copiedTicks = 0;
    float pulsePhase = 0.0f;
    juce::Rectangle<int> pulseArea;
    int rowsTop = 0;
    juce::Rectangle<int> emblemArea, logoArea;
    int titleX = 0;
    float titleSize = 34.0f;
    juce::Rectangle<int> supportEmblem;
    std::array<int, 5> columnX {}, columnWidth {};
    int tableWidth = 0;
    std::function<void()> onClose;
    bool inOverlay = false;
    bool release = false;
    juce::URL supportUrl;
    juce::String hoverUrl;
    juce::Component* hovered = nullptr;
    juce::Rectangle<int> hoverArea;
    bool showSupport = false;

    JUCE_DECLARE_NON_COPYABLE (Panel)
};
}
