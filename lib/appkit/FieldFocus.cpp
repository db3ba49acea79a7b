#include "appkit/FieldFocus.h"

namespace quorvane::appkit
{
void focusOnField (juce::TextEditor& field)
{
    // A window that gets the focus keeps it for itself when it wants it, else hands it
    // to the first of its parts in focus order: that is made the field, ahead of
    // buttons of the same explicit order by standing above them.
    field.getTopLevelComponent()->setWantsKeyboardFocus (false);
    field.setExplicitFocusOrder (1);
    field.setSelectAllWhenFocused (true);
    field.grabKeyboardFocus();
}
}
