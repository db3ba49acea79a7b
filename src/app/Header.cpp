#include "app/Header.h"

#include "app/HeaderTooltips.h"
#include "app/ProductMark.h"
#include "panel/Palette.h"
#include "presets/Identity.h"

#include <algorithm>

namespace vantor::app
{
namespace
{
namespace chrome = quorvane::appkit::chrome;

constexpr int iconButtonWidth = 30;
constexpr int stampSlot = 0;
constexpr int stampMargin = 13;
constexpr int fullScreenSlot = 2;
constexpr int settingsSlot = 3;

chrome::ChromeTheme headerTheme()
{
    chrome::ChromeTheme t;
    t.background = juce::Colour (palette::nearBlack);
    t.line = juce::Colour (palette::violet24);
    t.accent = juce::Colour (palette::lilac);
    t.highlight = juce::Colour (palette::orange);
    t.text = juce::Colour (palette::text);
    t.dimText = juce::Colour (palette::dimText);
    return t;
}

// Draws the mark centred in the area, scaled to fit; a little dimmer at rest.
chrome::BrandMark::IconPainter markPainter (const juce::Drawable* mark)
{
    return [mark] (juce::Graphics& g, juce::Rectangle<float> area, bool highlighted) {
        if (mark != nullptr)
            mark->drawWithin (g, area, juce::RectanglePlacement::centred, highlighted ? 1.0f : 0.94f);
    };
}

// The word's height matches the brand's wordmark at the bar's full height: the
// wordmark's text height, or 12 px when the brand cannot lay itself out.
float instrumentFontHeight (const chrome::BrandMark& brand, int height)
{
    if (const auto geometry = brand.geometryFor (height))
        return geometry->nameHeight;
    return 12.0f;
}
}

Header::Header (quorvane::appkit::CompareHistory& h, Presets p, Toolbar toolbar)
    : theme (headerTheme()),
      productMark (builtInProductMark()),
      stamp (toolbar.updateChecker != nullptr
                 ? std::make_unique<quorvane::appkit::VersionStamp> (*toolbar.updateChecker, toolbar.format)
                 : nullptr),
      bar (theme, productFamilyIdentity, markPainter (productMark.get())),
      instrument ("Bass", bar.theme.typeface),
      history (h),
      presets (std::move (p)),
      offerFullScreen (toolbar.offerFullScreen)
{
    setInterceptsMouseClicks (true, true);
    bar.brandMark.setTitle (juce::String::fromUTF8 (productIdentity.product.data(), (int) productIdentity.product.size()));
    addAndMakeVisible (bar);

    instrument.fontHeight = instrumentFontHeight (bar.brandMark, (int) bar.metrics.fullHeight);
    instrument.repaint();
    bar.setLeadingItem (&instrument, instrument.preferredWidth());

    setUpCompareCell();
    setUpPresetSlot();

    auto& menuLook = bar.menuLook;
    menuLook.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (palette::dark));
    menuLook.setColour (juce::PopupMenu::textColourId, juce::Colour (palette::text));
    menuLook.setColour (juce::PopupMenu::headerTextColourId, juce::Colour (palette::dimText));
    menuLook.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (palette::violet).withAlpha (0.35f));
    menuLook.setColour (juce::PopupMenu::highlightedTextColourId, juce::Colours::white);

    setUpStamp();

    setUpToolbarButton (settingsButton, "Settings");
    settingsButton.setTooltip ("Settings: the window's zoom");
    settingsButton.onClick = [this] {
        if (onSettings)
            onSettings();
    };
    setUpToolbarButton (fullScreenButton, "Full screen");
    setUpToolbarButton (leaveFullScreenButton, "Leave full screen");
    for (auto* button : { &fullScreenButton, &leaveFullScreenButton })
        button->onClick = [this] {
            if (onFullScreen)
                onFullScreen();
        };

    if (offerFullScreen)
        bar.setTrailingItem (fullScreenSlot, &fullScreenButton, iconButtonWidth);
    bar.setTrailingItem (settingsSlot, &settingsButton, iconButtonWidth);

    refresh();
}

Header::~Header() = default;

void Header::setUpStamp()
{
    if (stamp == nullptr)
        return;
    stamp->setTypeface (bar.theme.typeface, quorvane::appkit::chrome::displayTracking);
    stamp->setColours (theme.dimText, theme.text, theme.highlight);
    stamp->onClick = [this] {
        if (onAbout)
            onAbout();
    };
    // Sized once, for the short text: a newer release known later still fits its dot
    // in front of the short text.
    bar.setTrailingItem (stampSlot, stamp.get(), std::max (0, stamp->preferredWidth() + stampMargin));
}

void Header::setUpToolbarButton (quorvane::appkit::IconButton& button, const juce::String& title)
{
    button.setTitle (title);
    button.setTooltip (title);
    button.setWantsKeyboardFocus (false);
    button.iconColour = theme.dimText;
    button.onStateChange = [this, &button] {
        const bool lit = button.isOver() || button.isDown();
        button.iconColour = lit ? theme.text : theme.dimText;
        button.repaint();
    };
}

void Header::setUpCompareCell()
{
    auto& cell = bar.compareCell;
    cell.onSelect = [this] (int i) { selectRegister (i); };
    cell.onCopy = [this] (int from, int to) {
        history.copyRegister (from, to);
        refresh();
    };
    cell.onUndo = [this] { undo(); };
    cell.onRedo = [this] { redo(); };
    cell.onMenu = [this] (int i) { showRegisterMenu (i); };
    for (int i = 0; i < cell.registerCount(); ++i)
        cell.registerButton (i).setTooltip (registerTooltip (i));
}

void Header::setUpPresetSlot()
{
    auto& slot = bar.presetSlot;
    slot.onOpenMenu = [this] (juce::Component& target) { showPresetMenuAt (target); };
    slot.onStep = [this] (const Step& step) {
        choose (step, bar.presetSlot.input.userNames);
        refresh();
    };
    slot.item.setTooltip ("The preset: click for Default, the factory's by style, yours, save and revert");
    slot.previous.setTooltip ("The previous preset");
    slot.next.setTooltip ("The next preset");
}

bool Header::hitTest (int x, int y)
{
    return bar.hitTest (x - bar.getX(), y - bar.getY());
}

void Header::resized()
{
    bar.setBounds (getLocalBounds());
}

void Header::setFullScreen (bool isFullScreen)
{
    if (! offerFullScreen || isFullScreen == fullScreen)
        return;
    fullScreen = isFullScreen;
    bar.setTrailingItem (fullScreenSlot, fullScreen ? &leaveFullScreenButton : &fullScreenButton, iconButtonWidth);
}
}
