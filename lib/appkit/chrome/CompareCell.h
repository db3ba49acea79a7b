#pragma once

#include "appkit/chrome/HistoryArrowButton.h"
#include "appkit/chrome/RegisterButton.h"
#include "appkit/chrome/RegisterMenu.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace quorvane::appkit::chrome
{
// The header's compare controls: undo and redo arrows and one lettered button per
// compare register. The cell decides nothing: it reports clicks, menu presses and
// drags between registers through its callbacks, and shows the state its owner hands
// back. Register drags stay inside the cell.
class CompareCell : public juce::Component, public juce::DragAndDropContainer
{
public:
    // Registers beyond this many never show the edited dot.
    static constexpr int maxDots = 8;

    struct State
    {
        int playing = -1;
        std::array<bool, maxDots> filled {}; // register i's undo history holds a step
        bool canUndo = false;
        bool canRedo = false;
        juce::String undoLabel; // the step undo would apply
        juce::String redoLabel;
    };

    CompareCell (int registerCount, const ChromeTheme& theme);

    int registerCount() const { return (int) registers.size(); }
    RegisterButton& registerButton (int index) { return *registers[(std::size_t) index]; }
    // The width the cell wants in the header bar.
    int preferredWidth() const { return preferredWidthFor (registerCount()); }
    static int preferredWidthFor (int registers) { return 26 * registers + 56; }

    // Stores the state and shows it: the playing register toggled on (no click sent),
    // the edited dots, and the arrows enabled as undo and redo allow. Tooltips are the
    // owner's.
    void setState (const State& newState);
    const State& getState() const { return state; }

    // Shows the copy menu of a register of the history (registerCopyMenu) at its
    // button, or at the cell when it has no such button, in that look.
    void showCopyMenu (int index, int historyRegisters, int playing, juce::LookAndFeel* look,
                       std::function<void (int from, int to)> copy);
    // The menu's result handler: calls copy (from, to) with the chosen copy; does nothing
    // for a dismissed menu or once the cell is gone.
    std::function<void (int result)> copyMenuHandler (int index, int historyRegisters, int playing,
                                                      std::function<void (int from, int to)> copy);

    void resized() override;

    const ChromeTheme theme;
    detail::HistoryArrowButton undo;
    detail::HistoryArrowButton redo;
    std::function<void (int index)> onSelect;
    std::function<void (int from, int to)> onCopy;
    std::function<void()> onUndo;
    std::function<void()> onRedo;
    std::function<void (int index)> onMenu;

private:
    std::vector<std::unique_ptr<RegisterButton>> registers;
    State state;
};
}
