// The version panel's construction and layout.
#include "appkit/VersionPanel.h"

#include "appkit/LinkOpener.h"
#include "appkit/VersionPanelStyle.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quorvane::appkit
{
namespace
{
using namespace panelstyle;

constexpr int margin = 14; // content inset from the left and right
constexpr int top = 12; // content inset from the top
constexpr int titleHeight = 72;
constexpr int rowHeight = 18;
constexpr int supportHeight = 72;
constexpr int minimumTableWidth = 512;

juce::PropertiesFile* settingsOf (const UpdateChecker::Config& checker)
{
    return checker.settings ? checker.settings() : nullptr;
}

// Takes the first `height` px of the running area, or what is left of it.
juce::Rectangle<int> take (juce::Rectangle<int>& area, int height)
{
    return area.removeFromTop (height);
}

int widthOf (const juce::Font& font, const juce::String& text)
{
    return (int) std::ceil (measureText (font, text));
}
}

void VersionBadge::Panel::Link::clicked()
{
    if (open)
        open (address);
}

void VersionBadge::Panel::TitleHit::mouseEnter (const juce::MouseEvent&)
{
    if (auto* parent = getParentComponent())
        parent->repaint();
}

void VersionBadge::Panel::TitleHit::mouseExit (const juce::MouseEvent&)
{
    if (auto* parent = getParentComponent())
        parent->repaint();
}

void VersionBadge::Panel::TitleHit::mouseUp (const juce::MouseEvent& e)
{
    if (getLocalBounds().contains (e.getPosition()) && url.toString (true).isNotEmpty() && open)
        open (url);
}

VersionBadge::Panel::Panel (VersionBadge& owner, Config c, juce::String f, juce::Typeface::Ptr face)
    : launch ([] (const juce::URL& address) { return openInBrowser (address); }),
      badge (&owner),
      config (std::move (c)),
      format (std::move (f)),
      typeface (std::move (face))
{
    const auto& checker = owner.getUpdateChecker().getConfig();
    gitHubWeb = "https://" + checker.githubWebHost + "/";
    if (checker.productId.isNotEmpty())
        releasePage = checker.page.isNotEmpty() ? checker.page : checker.site;
    else
        releasePage = gitHubWeb + checker.repo + (checker.tagPrefix.isNotEmpty() ? "/releases" : "/releases/latest");

    const auto openThroughLaunch = [this] (const juce::URL& address) { launch (address); };
    titleHit.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    titleHit.open = openThroughLaunch;
    for (auto* link : { &titleLink, &downloadLink, &supportLinkButton, &pageLinkButton })
        link->open = openThroughLaunch;
    showSupport = config.supportLink.isNotEmpty();

    buildTable (checker);

    setupLabel (editionLabel, config.edition, grey);
    if (config.pageLink.isNotEmpty())
        setupLink (pageLinkButton, pageLinkText(), juce::URL (config.pageLink));
    auto platformLine = format + middleDot + config.platform + " " + config.platformDetail;
    if (config.host.isNotEmpty())
        platformLine += middleDot + config.host;
    setupLabel (platformLabel, platformLine, grey);

    copyText += "\n" + editionLabel.getText() + "\n" + platformLine;
    if (pageLinkButton.getParentComponent() == this)
        copyText += "\n" + pageLinkButton.getButtonText();

    buildTitle();

    checkButton.setButtonText (translate (texts::checkForUpdates));
    checkButton.onClick = [this] { runCheck(); };
    addAndMakeVisible (checkButton);

    auto* settings = settingsOf (checker);
    autoToggle.setButtonText (translate (texts::checkAutomatically));
    autoToggle.setToggleState (settings != nullptr && settings->getBoolValue (checker.autoCheckKey, true), juce::dontSendNotification);
    autoToggle.setColour (juce::ToggleButton::textColourId, grey);
    autoToggle.setColour (juce::ToggleButton::tickColourId, config.accentColour);
    autoToggle.setColour (juce::ToggleButton::tickDisabledColourId, grey.withAlpha (0.5f));
    autoToggle.onClick = [this] { storeAutoCheck(); };
    addAndMakeVisible (autoToggle);

    statusLabel.setFont (juce::Font (13.0f));
    statusLabel.setJustificationType (juce::Justification::centredLeft);
    statusLabel.setColour (juce::Label::textColourId, grey);
    addAndMakeVisible (statusLabel);

    downloadLink.setFont (juce::Font (13.0f, juce::Font::underlined), false, juce::Justification::centredLeft);
    downloadLink.setButtonText (translate (texts::download));
    downloadLink.setColour (juce::HyperlinkButton::textColourId, config.highlightColour);
    addChildComponent (downloadLink);

    if (showSupport)
        buildSupportRow();

    closeButton.onClick = [this] {
        if (onClose)
            onClose();
    };
    closeButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    closeButton.setTooltip (translate (texts::close));
    addChildComponent (closeButton);

    if (config.note.isNotEmpty())
    {
        noteLabel.setText (config.note, juce::dontSendNotification);
        noteLabel.setFont (juce::Font (13.0f));
        noteLabel.setJustificationType (juce::Justification::topLeft);
        noteLabel.setColour (juce::Label::textColourId, dim);
        noteLabel.setMinimumHorizontalScale (1.0f);
        noteLabel.setBorderSize ({});
        addAndMakeVisible (noteLabel);
    }

    privacyLabel.setText (privacyNote (config.privacyShort, texts::githubPrivacyNote, texts::makerPrivacyNote),
                          juce::dontSendNotification);
    privacyLabel.setFont (juce::Font (13.0f));
    privacyLabel.setColour (juce::Label::textColourId, faint);
    const auto details = privacyNote (config.privacyLong, texts::githubPrivacyDetails, texts::makerPrivacyDetails);
    privacyLabel.setTooltip (details);
    autoToggle.setTooltip (details);
    addAndMakeVisible (privacyLabel);

    if (knownNewerRelease (owner.getUpdateChecker()))
        showUpdateLink (settings->getValue (checker.lastSeenKey), juce::URL (releasePage));

    startTimerHz (24);

    noteHeight = measureNoteHeight();
    setSize (preferredSize().getWidth(), preferredSize().getHeight());
    listenForHover();
}

VersionBadge::Panel::~Panel()
{
    stopTimer();
}

juce::String VersionBadge::Panel::pageLinkText() const
{
    auto text = config.pageLink.upToFirstOccurrenceOf ("?", false, false);
    return text.endsWith ("/") ? text.dropLastCharacters (1) : text;
}

void VersionBadge::Panel::setupLabel (juce::Label& label, const juce::String& text, juce::Colour colour)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (sans13());
    label.setJustificationType (juce::Justification::centredLeft);
    label.setColour (juce::Label::textColourId, colour);
    label.setBorderSize ({});
    label.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (label);
}

void VersionBadge::Panel::setupLink (Link& link, const juce::String& text, const juce::URL& url)
{
    link.setButtonText (text);
    link.setAddress (url);
    link.setFont (sans13(), false, juce::Justification::centredLeft);
    link.setColour (juce::HyperlinkButton::textColourId, config.accentColour);
    link.changeWidthToFitText();
    addAndMakeVisible (link);
}

void VersionBadge::Panel::buildTitle()
{
    if (config.identity)
    {
        const auto emblem = config.emblemPainter;
        brandMark = std::make_unique<chrome::BrandMark> (*config.identity, [emblem] (juce::Graphics& g, juce::Rectangle<float> area, bool) {
            const auto centre = area.getCentre();
            if (emblem)
                emblem (g, centre.x, centre.y, area.getWidth());
            else
                drawEmblem (g, centre.x, centre.y, area.getWidth());
        });
        brandMark->nameColour = config.markPrimary;
        brandMark->productColour = config.markSecondary;
        brandMark->nameHoverColour = config.markPrimary;
        brandMark->productHoverColour = config.markHover.value_or (juce::Colour (defaultMarkHover));
        brandMark->compact = 0;
        brandMark->openPage = [this] (const juce::URL& page) { launch (page); };
        addAndMakeVisible (*brandMark);
        return;
    }

    titleLink.setFont (juce::Font (19.0f), false, juce::Justification::centredLeft);
    titleLink.setButtonText (config.byline);
    titleLink.setAddress (juce::URL (config.siteLink.isNotEmpty() ? config.siteLink : config.pageLink));
    titleLink.setColour (juce::HyperlinkButton::textColourId, config.accentColour);
    addAndMakeVisible (titleLink);
    titleHit.url = juce::URL (config.pageLink);
    addAndMakeVisible (titleHit);
}

void VersionBadge::Panel::buildSupportRow()
{
    if (config.supportPrompt.isNotEmpty())
    {
        promptLabel.setText (config.supportPrompt == texts::supportHeading ? translate (texts::supportHeading) : config.supportPrompt,
                             juce::dontSendNotification);
        promptLabel.setFont (juce::Font (18.0f));
        promptLabel.setJustificationType (juce::Justification::centredLeft);
        promptLabel.setColour (juce::Label::textColourId, grey);
        addAndMakeVisible (promptLabel);
    }

    const auto from = config.identity ? juce::String::fromUTF8 (config.identity->referralSlug.data(), (int) config.identity->referralSlug.size())
                                      : config.product;
    supportUrl = supportLinkUrl (from, config.supportLink, format);
    supportLinkButton.setButtonText (config.supportLabel);
    supportLinkButton.setAddress (supportUrl);
    supportLinkButton.setFont (juce::Font (18.0f, juce::Font::bold), false, juce::Justification::centredLeft);
    supportLinkButton.setColour (juce::HyperlinkButton::textColourId, config.highlightColour);
    supportLinkButton.changeWidthToFitText();
    addAndMakeVisible (supportLinkButton);

    supportArea.onClick = [this] { launch (supportUrl); };
    supportArea.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    addAndMakeVisible (supportArea);
}

void VersionBadge::Panel::listenForHover()
{
    // The hover line names the link under the pointer (the links have no tooltips).
    for (auto* child : getChildren())
        if (auto* link = dynamic_cast<Link*> (child))
            link->addMouseListener (this, false);
    if (brandMark != nullptr)
        brandMark->addMouseListener (this, false);
    else
        titleHit.addMouseListener (this, false);
    if (showSupport)
        supportArea.addMouseListener (this, false);
}

void VersionBadge::Panel::showInOverlay (std::function<void()> close)
{
    onClose = std::move (close);
    inOverlay = true;
    closeButton.setVisible (true);
    resized();
    repaint();
}

int VersionBadge::Panel::measureNoteHeight() const
{
    if (config.note.isEmpty())
        return 0;
    const juce::Font font (13.0f);
    juce::GlyphArrangement glyphs;
    const auto width = (float) (std::max (tableWidth, minimumTableWidth) + 20);
    glyphs.addJustifiedText (font, config.note, 0.0f, 0.0f, width, juce::Justification::topLeft);
    return (int) std::ceil (font.getHeight() + glyphs.getBoundingBox (0, -1, true).getHeight()) + 18;
}

juce::Rectangle<int> VersionBadge::Panel::preferredSize() const
{
    const int height = 274 + rowHeight * rows.size() + (showSupport ? supportHeight : 0) + noteHeight;
    return { std::max (tableWidth, minimumTableWidth) + 48, height };
}

void VersionBadge::Panel::resized()
{
    // The update row may ask for a layout while the constructor has not sized the panel.
    if (getLocalBounds().isEmpty())
        return;
    const int W = getWidth();
    const int H = getHeight();
    const int cw = std::max (W - 2 * margin, 0);
    const int ch = std::max (H - 2 * top, 0);

    juce::Rectangle<int> content (margin, top, cw, ch);
    const int hoverHeight = std::min (ch, 18);
    hoverArea = { margin, ch - hoverHeight + 18, cw, hoverHeight };
    content.removeFromBottom (18 + 6);

    closeButton.setBounds (W - 34, 8, std::min (W - 16, 26), std::min (H - 16, 26));
    layOutTitle (take (content, titleHeight), closeButton.getWidth());

    take (content, 8);
    const int boxTop = content.getY();
    take (content, 5);
    rowsTop = content.getY();
    for (auto* row : rows)
    {
        const auto line = take (content, rowHeight);
        const std::array<juce::Component*, 5> cells {
            &row->name,
            row->tagLink.getParentComponent() == this ? static_cast<juce::Component*> (&row->tagLink) : &row->tag,
            &row->state,
            row->commitLink.getParentComponent() == this ? static_cast<juce::Component*> (&row->commitLink) : &row->commit,
            &row->time,
        };
        for (std::size_t i = 0; i < cells.size(); ++i)
            cells[i]->setBounds (24 + columnX[i], line.getY(), columnWidth[i], line.getHeight());
    }
    take (content, 5);
    stampArea = { 8, boxTop, W - 16, content.getY() - boxTop };

    take (content, 6);
    auto edition = take (content, rowHeight);
    if (pageLinkButton.getParentComponent() == this)
    {
        const int width = std::min (widthOf (sans13(), pageLinkButton.getButtonText()) + 10, cw);
        pageLinkButton.setBounds (edition.removeFromRight (width));
    }
    editionLabel.setBounds (edition);
    platformLabel.setBounds (take (content, rowHeight));

    take (content, 8);
    auto checkRow = take (content, 26);
    checkButton.setBounds (checkRow.removeFromLeft (std::min (cw, 220)));
    checkRow.removeFromLeft (14);
    autoToggle.setBounds (checkRow);

    take (content, 2);
    privacyLabel.setBounds (take (content, rowHeight));
    take (content, 2);
    const auto status = take (content, 20);
    downloadLink.setBounds (status);
    statusLabel.setBounds (status);

    if (noteLabel.isVisible())
    {
        const auto block = content.removeFromBottom (std::min (content.getHeight(), noteHeight));
        noteLabel.setBounds (block.withTrimmedTop (18));
    }
    if (supportLinkButton.isVisible())
        layOutSupportRow (content.removeFromBottom (supportHeight));
}

void VersionBadge::Panel::layOutTitle (juce::Rectangle<int> title, int closeWidth)
{
    const int cw = title.getWidth();
    if (brandMark != nullptr)
    {
        int n = 77;
        int width = brandMark->preferredWidth (n);
        while (n > 25 && width > cw - closeWidth)
            width = brandMark->preferredWidth (--n);
        if (width > cw - closeWidth)
            width = brandMark->preferredWidth (n = 24);
        const int inset = (int) std::ceil (brandMark->inset.value_or (chrome::BlisterMark::defaultInset));
        const int x = std::max (margin, std::min (margin + cw - closeWidth - width, margin + cw / 2 - width / 2)) - inset;
        brandMark->setBounds (x, top + titleHeight / 2 - n / 2, width + inset, n);
        return;
    }

    constexpr int square = 66;
    constexpr int gap = 10;
    const int lw = std::max (cw / 2, 0);
    const int rw = std::max (cw - cw / 2, 0);
    const int squareTop = top + (titleHeight - square) / 2;

    emblemArea = { margin - (square - std::min (lw, square)) / 2, squareTop, square, square };
    const int leftGap = std::min (lw - std::min (lw, square), gap);
    titleX = margin + std::min (lw, square) + leftGap;
    const int leftWidth = lw - std::min (lw, square) - leftGap;

    const int rightX = margin + cw / 2;
    logoArea = { rightX - (square - std::min (rw, square)) / 2, squareTop, square, square };
    const int rightGap = std::min (rw - std::min (rw, square), gap);
    const int rightTextX = rightX + std::min (rw, square) + rightGap;
    const int rightWidth = rw - std::min (rw, square) - rightGap;

    const auto fullBylineWidth = std::max (measureText (panelFont (36.0f), config.byline), 1.0f);
    const auto fullProductWidth = std::max (measureText (panelFont (36.0f), config.product), 1.0f);
    titleSize = std::min (36.0f * (float) (std::max (rightWidth, 11) - 10) / fullBylineWidth,
                          36.0f * (float) (std::max (leftWidth, 11) - 10) / fullProductWidth);
    titleSize = juce::jlimit (15.84f, 44.64f, titleSize);

    const int linkHeight = (int) titleSize + 10;
    titleLink.setFont (panelFont (titleSize), false, juce::Justification::centredLeft);
    titleLink.setBounds (rightTextX, top + (titleHeight - linkHeight) / 2, rightWidth, linkHeight);
    titleHit.setBounds (margin, top, lw, titleHeight);
}

void VersionBadge::Panel::layOutSupportRow (juce::Rectangle<int> row)
{
    pulseArea = row;
    if (promptLabel.isVisible())
        promptLabel.setBounds (row.removeFromLeft (std::min (widthOf (juce::Font (18.0f), promptLabel.getText()) + 16, row.getWidth())));
    const int slot = std::min (row.getWidth(), 102);
    const auto slotArea = row.removeFromLeft (slot);
    supportArea.setBounds (slotArea);
    supportEmblem = { slotArea.getX() + (slot - 34) / 2, slotArea.getY() + 19, 34, 34 };
    row.removeFromLeft (std::min (16, row.getWidth()));
    const int linkWidth = widthOf (juce::Font (18.0f, juce::Font::bold), supportLinkButton.getButtonText()) + 10;
    supportLinkButton.setBounds (row.withWidth (std::min (linkWidth, std::max (pulseArea.getRight() - slotArea.getRight() - 16, 0))));
}
}
