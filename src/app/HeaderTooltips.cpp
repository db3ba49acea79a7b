#include "app/HeaderTooltips.h"

#include "appkit/chrome/RegisterMenu.h"

namespace vantor::app
{
juce::String registerTooltip (int index)
{
    return "Register " + quorvane::appkit::chrome::registerLetter (index) + ": a cabinet to compare ("
         + juce::String (index + 1)
         + " on the keyboard). Drag onto another register, or right-click, to copy it there.";
}

juce::String historyTooltip (const juce::String& verb, bool enabled, const juce::String& label,
                             juce::ModifierKeys modifiers)
{
    const auto key = juce::KeyPress ('z', modifiers, 0).getTextDescriptionWithIcons();
    auto text = verb;
    if (enabled && label.isNotEmpty())
        text << " " << label;
    return text + " (" + key + ")";
}
}
