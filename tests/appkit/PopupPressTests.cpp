#include "appkit/PopupPress.h"

#include <gtest/gtest.h>

using quorvane::appkit::isPopupPress;

TEST (PopupPress, RightButtonOrCtrlWithTheLeftButton)
{
    using M = juce::ModifierKeys;
    struct Case
    {
        int flags;
        bool popup;
    };
    const Case cases[] = {
        { M::rightButtonModifier, true },
        { M::rightButtonModifier | M::shiftModifier, true },
        { M::leftButtonModifier | M::ctrlModifier, true },
        { M::leftButtonModifier, false },
        { M::leftButtonModifier | M::shiftModifier, false },
        { M::leftButtonModifier | M::altModifier, false },
        { M::middleButtonModifier | M::ctrlModifier, false },
        { M::ctrlModifier, false }, // no button at all
    };
    for (const auto& c : cases)
        EXPECT_EQ (isPopupPress (M (c.flags)), c.popup) << c.flags;
}
