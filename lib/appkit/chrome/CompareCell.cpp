#include "appkit/chrome/CompareCell.h"

#include <algorithm>

namespace quorvane::appkit::chrome
{
CompareCell::CompareCell (int count, const ChromeTheme& t) : theme (t), undo (t, false), redo (t, true)
{
    undo.onClick = [this] {
        if (onUndo)
            onUndo();
    };
    redo.onClick = [this] {
        if (onRedo)
            onRedo();
    };
    addAndMakeVisible (undo);
    addAndMakeVisible (redo);

    for (int i = 0; i < count; ++i)
    {
        auto& button = *registers.emplace_back (std::make_unique<RegisterButton> (i, theme));
        button.setButtonText (registerLetter (i));
        button.onClick = [this, i] {
            if (onSelect)
                onSelect (i);
        };
        button.onMenu = [this, i] {
            if (onMenu)
                onMenu (i);
        };
        button.onDrop = [this] (int from, int to) {
            if (onCopy)
                onCopy (from, to);
        };
        addAndMakeVisible (button);
    }
}

void CompareCell::setState (const State& newState)
{
    state = newState;
    for (int i = 0; i < registerCount(); ++i)
    {
        auto& button = registerButton (i);
        button.setToggleState (i == state.playing, juce::dontSendNotification);
        button.setFilled (i < maxDots && state.filled[(std::size_t) i]);
    }
    undo.setEnabled (state.canUndo);
    redo.setEnabled (state.canRedo);
}

std::function<void (int)> CompareCell::copyMenuHandler (int index, int historyRegisters, int playing,
                                                        std::function<void (int, int)> copy)
{
    return [cell = SafePointer<CompareCell> (this), index, historyRegisters, playing, copy = std::move (copy)] (int result) {
        if (cell == nullptr || ! copy)
            return;
        if (const auto chosen = chosenCopy (result, index, historyRegisters, playing))
            copy (chosen->from, chosen->to);
    };
}

void CompareCell::showCopyMenu (int index, int historyRegisters, int playing, juce::LookAndFeel* look,
                                std::function<void (int, int)> copy)
{
    auto menu = registerCopyMenu (index, historyRegisters, playing);
    menu.setLookAndFeel (look);
    juce::Component* target = this;
    if (index >= 0 && index < registerCount())
        target = &registerButton (index);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (target),
                        copyMenuHandler (index, historyRegisters, playing, std::move (copy)));
}

void CompareCell::resized()
{
    const auto h = std::max (0, getHeight() - 10);
    undo.setBounds (0, 5, 22, h);
    redo.setBounds (22, 5, 22, h);
    for (int i = 0; i < registerCount(); ++i)
        registerButton (i).setBounds (56 + 26 * i, 5, 26, h);
}
}
