#include "app/KeyboardFocus.h"

namespace vantor::app
{
KeyboardFocusKeeper::KeyboardFocusKeeper (juce::Component& o) : owner (o)
{
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

KeyboardFocusKeeper::~KeyboardFocusKeeper()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

void KeyboardFocusKeeper::globalFocusChanged (juce::Component* focused)
{
    // Only the window itself: a text field or a menu of the window keeps its focus.
    if (focused != nullptr && focused != &owner && focused == owner.getTopLevelComponent() && owner.isShowing())
        owner.grabKeyboardFocus();
}
}
