#pragma once

#include "appkit/PresetMenu.h"
#include "appkit/chrome/FlatItem.h"
#include "appkit/chrome/StepArrow.h"

#include <functional>

namespace quorvane::appkit::chrome
{
// The header's preset slot: previous and next arrows, then the preset's name, which
// opens the presets popup, and a dot after it while the preset is modified. The owner
// fills input and the two widths; the header bar grants the budget.
class PresetSlotCell : public juce::Component
{
public:
    static constexpr int arrowWidth = 18;
    static constexpr int nameX = 40;
    static constexpr int initialBudget = 48;

    explicit PresetSlotCell (const ChromeTheme& theme);

    // Stores the px the bar grants the name and lays out again when that changed.
    void setBudget (int newBudget);
    int getBudget() const { return budget; }
    // Where the modified dot's left edge goes.
    int dotX() const { return nameWidthShown + nameX + 1; }

    void paint (juce::Graphics& g) override;
    void resized() override;

    const ChromeTheme theme;
    StepArrow previous;
    StepArrow next;
    FlatItem item;
    // Called with the name item, where the presets popup should open.
    std::function<void (juce::Component& target)> onOpenMenu;
    // Called with the preset an arrow steps to.
    std::function<void (const presetmenu::Step& step)> onStep;
    presetmenu::Input input;
    int preferredWidth = 0; // the widest preset name
    int nameWidth = 0;      // the current name

private:
    void step (int direction);

    int budget = initialBudget;
    int nameWidthShown = 0;
};
}
