#pragma once

#include "app/InstrumentLabel.h"
#include "appkit/CompareHistory.h"
#include "appkit/IconButton.h"
#include "appkit/PresetMenu.h"
#include "appkit/UpdateChecker.h"
#include "appkit/VersionStamp.h"
#include "appkit/chrome/ProductHeader.h"

#include <functional>
#include <memory>

namespace vantor::app
{
// The bar across the top of the main window: the maker's brand, the word "Bass", the
// compare controls (undo, redo, registers A to D), the preset slot, and on the right
// the version stamp and the full-screen and settings buttons. It works the compare
// history and the preset callbacks its owner gives it, and shows their state after
// every action and whenever the owner calls refresh. Message thread only; every menu
// it opens ignores an answer that comes after the header is gone.
class Header : public juce::Component
{
public:
    using Input = quorvane::appkit::presetmenu::Input;
    using Step = quorvane::appkit::presetmenu::Step;

    // The preset operations behind the preset slot and its popup. Any may be empty; an
    // empty one is skipped.
    struct Presets
    {
        std::function<Input()> input;                // what the popup and the steps offer, as it is now
        std::function<void (const Step&)> onStep;    // load Default, a factory or a user preset
        std::function<void()> onSaveAs;
        std::function<void()> onDelete;
        std::function<void()> onRevert;
        std::function<void()> onShowFolder;
        // What refresh shows: the input with the user presets as last listed, so that
        // an edit, which changes none of them, reads no preset file. Empty: input.
        std::function<Input()> inputAsListed;
    };

    struct Toolbar
    {
        // The running version and the remembered latest release, for the version stamp;
        // without one the header shows no stamp.
        const quorvane::appkit::UpdateChecker* updateChecker = nullptr;
        juce::String format;          // the build form shown after the version ("Standalone")
        bool offerFullScreen = false; // show the full-screen button
    };

    // The owner gives the header its full width and min(fullHeight, its own height).
    static constexpr int fullHeight = 50;

    // The history is not owned and must outlive the header.
    Header (quorvane::appkit::CompareHistory& history, Presets presets, Toolbar toolbar);
    ~Header() override;

    // The strip's upper 34 px and the brand's blister; clicks below the strip elsewhere
    // go to what lies under the header.
    bool hitTest (int x, int y) override;
    void resized() override;

    // The window's full-screen state, followed by the full-screen button (only when the
    // toolbar offers full screen).
    void setFullScreen (bool isFullScreen);

    // Shows the history's registers, undo and redo, and the current preset.
    void refresh();

    // The compare actions, each followed by a refresh: the keyboard's digit keys select
    // registers (index 0 for "1"), its undo and redo keys work the history.
    void selectRegister (int index);
    void undo();
    void redo();
    int registerCount() const { return bar.compareCell.registerCount(); }

    // The previous (-1) or next (+1) preset, then a refresh: the keyboard's arrow keys.
    void stepPreset (int direction);

    void showPresetMenuAt (juce::Component& target);
    void showRegisterMenu (int index);
    // Shows a menu the owner built at the settings button; every answer, 0 included,
    // goes to the callback while the header lives.
    void showGearMenu (juce::PopupMenu menu, std::function<void (int result)> callback);

    // The answers of those menus, as the menus get them: each does nothing once the
    // header is gone. The presets popup's answer reads its ids in the input it showed.
    std::function<void (int result)> presetMenuHandler (Input shown);
    std::function<void (int result)> registerMenuHandler (int index);
    std::function<void (int result)> gearMenuHandler (std::function<void (int result)> callback);

    std::function<void()> onAbout;      // the version stamp was clicked
    std::function<void()> onFullScreen; // either full-screen button was clicked
    std::function<void()> onSettings;   // the settings button was clicked

    // The pieces, for the owner's and tests' eyes; the header alone changes them.
    const quorvane::appkit::chrome::ChromeTheme theme;
    const std::unique_ptr<juce::Drawable> productMark;
    // The version text; its click calls onAbout. Null without an update checker.
    const std::unique_ptr<quorvane::appkit::VersionStamp> stamp;
    quorvane::appkit::IconButton settingsButton { 4 };
    quorvane::appkit::IconButton fullScreenButton { 8 };
    quorvane::appkit::IconButton leaveFullScreenButton { 9 };
    quorvane::appkit::chrome::ProductHeader bar;
    InstrumentLabel instrument;

private:
    void setUpStamp();
    void setUpToolbarButton (quorvane::appkit::IconButton& button, const juce::String& title);
    void setUpCompareCell();
    void setUpPresetSlot();
    void showPresets (const Input& input);
    // Hands a step chosen in a list shown earlier to the presets' onStep, as the same
    // preset in the list as it is now; a user preset gone meanwhile loads nothing.
    void choose (const Step& chosen, const std::vector<std::string>& shownUserNames);
    void performPresetMenuResult (int result, const Input& shown);
    juce::PopupMenu::Options menuOptions (juce::Component& target) const;

    quorvane::appkit::CompareHistory& history;
    Presets presets;
    const bool offerFullScreen;
    bool fullScreen = false;
    bool slotHoldsInput = false;
};
}
