// The header kept in step with the compare history and the preset choice, and the
// actions that change them.

#include "app/Header.h"

#include "app/HeaderTooltips.h"
#include "app/PresetPopup.h"

#include <algorithm>
#include <cmath>

namespace vantor::app
{
namespace
{
namespace chrome = quorvane::appkit::chrome;
using quorvane::appkit::CompareHistory;
using Input = quorvane::appkit::presetmenu::Input;

juce::String utf8 (const std::string& text)
{
    return juce::String::fromUTF8 (text.data(), (int) text.size());
}

chrome::CompareCell::State compareStatus (const CompareHistory& history)
{
    chrome::CompareCell::State status;
    status.playing = history.playingRegister();
    const int flags = std::min (history.registerCount(), chrome::CompareCell::maxDots);
    for (int i = 0; i < flags; ++i)
        status.filled[(std::size_t) i] = history.hasUndo (i);
    status.canUndo = history.canUndo();
    status.canRedo = history.canRedo();
    status.undoLabel = history.undoLabel();
    status.redoLabel = history.redoLabel();
    return status;
}

// The px a name needs in the item's font, led by the caption when there is one.
int nameWidthOf (const chrome::FlatItem& item, const juce::String& name, const juce::String& caption)
{
    auto width = item.textWidth (name);
    if (caption.isNotEmpty())
        width += item.textWidth (caption) + item.captionGap();
    return std::max (0, (int) std::lround (width)) + 4;
}

// Whether the slot must measure its names again: the factory list, the prefix or the
// default label changed.
bool changesNameWidths (const Input& before, const Input& now)
{
    return before.builtIns != now.builtIns || before.extraText != now.extraText || before.defaultLabel != now.defaultLabel;
}
}

void Header::refresh()
{
    auto& cell = bar.compareCell;
    const auto status = compareStatus (history);
    cell.setState (status);
    cell.undo.setTooltip (historyTooltip ("Undo", status.canUndo, status.undoLabel, juce::ModifierKeys::commandModifier));
    cell.redo.setTooltip (historyTooltip ("Redo", status.canRedo, status.redoLabel,
                                          juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier));

    if (presets.inputAsListed)
        showPresets (presets.inputAsListed());
    else if (presets.input)
        showPresets (presets.input());
}

void Header::showPresets (const Input& input)
{
    auto& slot = bar.presetSlot;
    auto& item = slot.item;
    const bool remeasure = ! slotHoldsInput || changesNameWidths (slot.input, input);
    slot.input = input;

    const auto prefix = utf8 (input.extraText);
    item.caption = input.current.kind == 2 || input.current.kind == 3 ? prefix : juce::String();
    item.setButtonText (utf8 (input.currentName));
    slot.nameWidth = nameWidthOf (item, item.getButtonText(), item.caption);

    const int preferredBefore = slot.preferredWidth;
    if (remeasure)
    {
        const chrome::FlatItem ruler (slot.theme, item.fontHeight);
        int widest = nameWidthOf (ruler, utf8 (input.defaultLabel), {});
        for (const auto& preset : input.builtIns)
            widest = std::max (widest, nameWidthOf (ruler, utf8 (preset.name), prefix));
        slot.preferredWidth = widest;
        slotHoldsInput = true;
    }

    slot.resized();
    slot.repaint();
    if (slot.preferredWidth != preferredBefore)
        bar.resized();
}

void Header::selectRegister (int index)
{
    history.selectRegister (index);
    refresh();
}

void Header::undo()
{
    history.undo();
    refresh();
}

void Header::redo()
{
    history.redo();
    refresh();
}

void Header::stepPreset (int direction)
{
    if (presets.input && presets.onStep)
        presets.onStep (quorvane::appkit::presetmenu::step (presets.input(), direction));
    refresh();
}

void Header::choose (const Step& chosen, const std::vector<std::string>& shownUserNames)
{
    if (! presets.onStep)
        return;
    // Asking for the input again also lets the presets' side list its user presets as
    // they are now, so the index handed over names the same preset there.
    const auto namesNow = chosen.kind == 3 && presets.input ? presets.input().userNames : shownUserNames;
    if (const auto step = presetpopup::sameChoiceNow (chosen, shownUserNames, namesNow))
        presets.onStep (*step);
}
}
