// The header's popup menus: the presets popup, a register's copy menu and the menu
// the owner shows at the settings button. Each is shown asynchronously, and its answer
// holds only a weak reference to the header.

#include "app/Header.h"

#include "app/PresetPopup.h"
#include "appkit/chrome/RegisterMenu.h"

namespace vantor::app
{
juce::PopupMenu::Options Header::menuOptions (juce::Component& target) const
{
    return juce::PopupMenu::Options().withTargetComponent (&target);
}

void Header::showPresetMenuAt (juce::Component& target)
{
    if (! presets.input)
        return;
    auto shown = presets.input();
    auto menu = presetpopup::toPopupMenu (presetpopup::items (shown), &bar.menuLook);
    menu.showMenuAsync (menuOptions (target), presetMenuHandler (std::move (shown)));
}

std::function<void (int)> Header::presetMenuHandler (Input shown)
{
    return [header = SafePointer<Header> (this), shown = std::move (shown)] (int result) {
        if (header == nullptr || result == 0)
            return;
        header->performPresetMenuResult (result, shown);
        // The action may have closed the window that holds the header.
        if (header != nullptr)
            header->refresh();
    };
}

void Header::performPresetMenuResult (int result, const Input& shown)
{
    using namespace presetpopup;
    const auto call = [] (const std::function<void()>& action) {
        if (action)
            action();
    };

    switch (result)
    {
        case defaultId: choose ({ 1, -1 }, shown.userNames); return;
        case saveAsId: call (presets.onSaveAs); return;
        case deleteId: call (presets.onDelete); return;
        case showFolderId: call (presets.onShowFolder); return;
        case revertId: call (presets.onRevert); return;
        default: break;
    }
    if (result >= userIdBase)
        choose ({ 3, result - userIdBase }, shown.userNames);
    else if (result >= factoryIdBase && std::size_t (result - factoryIdBase) < shown.builtIns.size())
        choose ({ 2, result - factoryIdBase }, shown.userNames);
}

void Header::showRegisterMenu (int index)
{
    auto& cell = bar.compareCell;
    auto menu = quorvane::appkit::chrome::registerCopyMenu (index, history.registerCount(), history.playingRegister());
    menu.setLookAndFeel (&bar.menuLook);
    juce::Component* target = &cell;
    if (index >= 0 && index < cell.registerCount())
        target = &cell.registerButton (index);
    menu.showMenuAsync (menuOptions (*target), registerMenuHandler (index));
}

std::function<void (int)> Header::registerMenuHandler (int index)
{
    return bar.compareCell.copyMenuHandler (
        index, history.registerCount(), history.playingRegister(),
        [header = SafePointer<Header> (this)] (int from, int to) {
            if (header == nullptr)
                return;
            header->history.copyRegister (from, to);
            header->refresh();
        });
}

void Header::showGearMenu (juce::PopupMenu menu, std::function<void (int)> callback)
{
    menu.setLookAndFeel (&bar.menuLook);
    menu.showMenuAsync (menuOptions (settingsButton), gearMenuHandler (std::move (callback)));
}

std::function<void (int)> Header::gearMenuHandler (std::function<void (int)> callback)
{
    return [header = SafePointer<Header> (this), callback = std::move (callback)] (int result) {
        if (header != nullptr && callback)
            callback (result);
    };
}
}
