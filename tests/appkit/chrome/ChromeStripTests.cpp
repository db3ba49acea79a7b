// Paints every chrome widget in its states, and the assembled header bar at two widths,
// into one picture (screenshots/chrome-widgets.png in the build folder) for a person to
// look at.
#include "appkit/IconButton.h"
#include "appkit/chrome/ProductHeader.h"

#include "WidgetPaint.h"
#include "support/ImageInk.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace quorvane::appkit;
using namespace quorvane::appkit::chrome;
using chrome_testing::headerIdentity;

namespace
{
// The application's colours.
ChromeTheme applicationTheme()
{
    ChromeTheme theme;
    theme.background = juce::Colour (0xff111119);
    theme.line = juce::Colour (0x3d9778ff);
    theme.accent = juce::Colour (0xffb9a6ff);
    theme.highlight = juce::Colour (0xffff8a3d);
    theme.text = juce::Colour (0xffece9f6);
    theme.dimText = juce::Colour (0xffa6a2bd);
    return theme;
}

class Strip
{
public:
    Strip (int width, int height) : image (juce::Image::ARGB, width, height, true), g (image)
    {
        g.fillAll (juce::Colour (0xff1d1d27));
    }

    // Paints the component at the cursor, scaled, and moves the cursor right.
    void add (juce::Component& c, float scale = 2.0f)
    {
        const auto snapshot = chrome_testing::snapshot (c);
        g.drawImageTransformed (snapshot, juce::AffineTransform::scale (scale).translated ((float) x, (float) y));
        x += (int) ((float) c.getWidth() * scale) + 8;
        rowHeight = std::max (rowHeight, (int) ((float) c.getHeight() * scale));
    }

    void addButton (juce::Button& b, juce::Button::ButtonState state, float scale = 2.0f)
    {
        b.setState (state);
        add (b, scale);
        b.setState (juce::Button::buttonNormal);
    }

    void newRow()
    {
        x = 8;
        y += rowHeight + 10;
        rowHeight = 0;
    }

    juce::Image image;
    juce::Graphics g;
    int x = 8, y = 8, rowHeight = 0;
};

// A stand-in for the owner's items: a word or a version text.
struct Word : juce::Component
{
    Word (juce::String t, juce::Colour c) : text (std::move (t)), colour (c) { setInterceptsMouseClicks (false, false); }

    void paint (juce::Graphics& g) override
    {
        g.setColour (colour);
        g.setFont (juce::Font (sharedTypefaceForWords()).withHeight (12.0f));
        g.drawText (text, getLocalBounds(), juce::Justification::centredLeft, false);
    }

    static juce::Typeface::Ptr sharedTypefaceForWords() { return withResolvedTypeface ({}).typeface; }

    juce::String text;
    juce::Colour colour;
};

class ChromeStrip : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
};
}

TEST_F (ChromeStrip, PaintsEveryWidgetInItsStates)
{
    const auto theme = applicationTheme();
    Strip strip (1960, 720);

    // The assembled bar, wide and narrow, as the application fills it.
    for (const auto width : { 960, 560 })
    {
        ProductHeader header (theme, headerIdentity);
        Word bass ("Bass", theme.highlight);
        Word version ("v1.4.2", theme.dimText);
        IconButton full (8), gear (4);
        for (auto* b : { &full, &gear })
            b->iconColour = theme.dimText;
        header.setLeadingItem (&bass, 42);
        header.setTrailingItem (0, &version, 62);
        header.setTrailingItem (2, &full, 30);
        header.setTrailingItem (3, &gear, 30);

        CompareCell::State state;
        state.playing = 1;
        state.filled = { true, true };
        state.canUndo = true;
        header.compareCell.setState (state);
        auto& slot = header.presetSlot;
        slot.input.modified = true;
        slot.item.setButtonText ("Rock Arena Stack Deluxe");
        slot.nameWidth = (int) std::lround (slot.item.textWidth (slot.item.getButtonText())) + 4;
        slot.preferredWidth = slot.nameWidth;
        slot.resized(); // the owner lays the slot out after changing its widths
        header.setSize (width, 50);
        strip.add (header, 2.0f);
        strip.newRow();
    }

    RegisterButton reg (0, theme);
    reg.setButtonText ("A");
    reg.setSize (26, 24);
    for (const auto state : { juce::Button::buttonNormal, juce::Button::buttonOver, juce::Button::buttonDown })
        strip.addButton (reg, state, 3.0f);
    reg.setToggleState (true, juce::dontSendNotification);
    strip.addButton (reg, juce::Button::buttonNormal, 3.0f);
    strip.addButton (reg, juce::Button::buttonDown, 3.0f);
    reg.setToggleState (false, juce::dontSendNotification);
    reg.setFilled (true);
    strip.addButton (reg, juce::Button::buttonNormal, 3.0f);
    reg.setEnabled (false);
    strip.addButton (reg, juce::Button::buttonNormal, 3.0f);
    reg.setEnabled (true);
    reg.setFilled (false);
    reg.itemDragEnter ({ RegisterButton::dragDescription (2), nullptr, {} });
    strip.addButton (reg, juce::Button::buttonNormal, 3.0f);
    reg.itemDragExit ({ RegisterButton::dragDescription (2), nullptr, {} });

    for (const auto forward : { false, true })
    {
        quorvane::appkit::chrome::detail::HistoryArrowButton arrow (theme, forward);
        arrow.setSize (22, 24);
        for (const auto state : { juce::Button::buttonNormal, juce::Button::buttonOver, juce::Button::buttonDown })
            strip.addButton (arrow, state, 3.0f);
        arrow.setEnabled (false);
        strip.addButton (arrow, juce::Button::buttonNormal, 3.0f);
    }
    strip.newRow();

    for (const auto next : { false, true })
    {
        StepArrow arrow (theme, next);
        arrow.setSize (18, 34);
        for (const auto state : { juce::Button::buttonNormal, juce::Button::buttonOver, juce::Button::buttonDown })
            strip.addButton (arrow, state, 3.0f);
    }
    const auto resolved = withResolvedTypeface (theme);
    FlatItem item (resolved, 12.0f, true);
    item.setButtonText ("Warm Bass");
    item.setSize (120, 26);
    for (const auto state : { juce::Button::buttonNormal, juce::Button::buttonOver })
        strip.addButton (item, state);
    item.setEnabled (false);
    strip.addButton (item, juce::Button::buttonNormal);
    item.setEnabled (true);
    item.setSize (70, 26);
    strip.addButton (item, juce::Button::buttonNormal); // shortened
    item.caption = "Rock";
    item.setSize (150, 26);
    strip.addButton (item, juce::Button::buttonOver);
    strip.newRow();

    for (int kind = 0; kind <= 9; ++kind)
    {
        IconButton icon (kind);
        icon.iconColour = theme.dimText;
        icon.setSize (30, 30);
        strip.addButton (icon, juce::Button::buttonNormal);
    }
    IconButton gear (4);
    gear.setSize (30, 30);
    strip.addButton (gear, juce::Button::buttonOver);
    strip.addButton (gear, juce::Button::buttonDown);
    gear.setEnabled (false);
    strip.addButton (gear, juce::Button::buttonNormal);
    gear.setEnabled (true);
    gear.boxed = true;
    strip.addButton (gear, juce::Button::buttonNormal);
    strip.addButton (gear, juce::Button::buttonOver);
    strip.newRow();

    // A popup menu's section header and items in the menu look.
    MenuLook look (resolved);
    struct MenuSample : juce::Component
    {
        explicit MenuSample (MenuLook& l) : look (l) { setSize (240, 100); }
        void paint (juce::Graphics& g) override
        {
            look.drawPopupMenuBackground (g, getWidth(), getHeight());
            look.drawPopupMenuSectionHeader (g, { 0, 0, 240, 30 }, "Register B");
            look.drawPopupMenuItem (g, { 0, 30, 240, 24 }, false, true, false, false, false, "Copy to A", {}, nullptr, nullptr);
            look.drawPopupMenuItem (g, { 0, 54, 240, 24 }, false, true, true, false, false, "Copy to C", {}, nullptr, nullptr);
            look.drawPopupMenuItem (g, { 0, 78, 240, 24 }, false, true, false, true, false, "Copy the one playing here", {},
                                    nullptr, nullptr);
        }
        MenuLook& look;
    } menu (look);
    strip.add (menu);

    ASSERT_TRUE (testing_support::writeScreenshot (strip.image, "chrome-widgets.png"));
}
