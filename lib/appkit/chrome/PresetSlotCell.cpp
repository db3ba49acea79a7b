#include "appkit/chrome/PresetSlotCell.h"

#include <algorithm>

namespace quorvane::appkit::chrome
{
PresetSlotCell::PresetSlotCell (const ChromeTheme& t)
    : theme (t), previous (t, false), next (t, true), item (t, 12.0f, true)
{
    item.setWantsKeyboardFocus (false);
    item.onClick = [this] {
        if (onOpenMenu)
            onOpenMenu (item);
    };
    previous.onClick = [this] { step (-1); };
    next.onClick = [this] { step (1); };

    addAndMakeVisible (previous);
    addAndMakeVisible (next);
    addAndMakeVisible (item);
}

void PresetSlotCell::step (int direction)
{
    if (onStep)
        onStep (presetmenu::step (input, direction));
}

void PresetSlotCell::setBudget (int newBudget)
{
    if (newBudget == budget)
        return;
    budget = newBudget;
    resized();
}

void PresetSlotCell::resized()
{
    const auto height = getHeight();
    nameWidthShown = std::min (std::max (budget, 0), std::max (nameWidth, 0));
    previous.setBounds (0, 0, arrowWidth, height);
    next.setBounds (arrowWidth, 0, arrowWidth, height);
    item.setBounds (nameX, 4, nameWidthShown, height < 9 ? 0 : height - 8);
}

void PresetSlotCell::paint (juce::Graphics& g)
{
    if (! input.modified || ! item.isVisible())
        return;

    const auto ascent = juce::Font (12.0f).getAscent();
    const auto y = item.getBounds().toFloat().getCentreY() - ascent / 2.0f - 1.0f;
    g.setColour (theme.highlight.withAlpha (0.95f));
    g.fillEllipse ((float) dotX(), y, 4.0f, 4.0f);
}
}
