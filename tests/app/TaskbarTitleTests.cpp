// Reads the window's properties from the X server.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

// Before the X headers, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include "app/TaskbarTitle.h"

#include "support/DesktopMouse.h"


using vantor::app::TaskbarTitle;

namespace
{
// A UTF-8 text property of the component's native window, as a window list reads it;
// "(none)" when it is missing or of another type.
juce::String textProperty (juce::Component& c, const char* name)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    const auto handle = (::Window) (juce::pointer_sized_uint) c.getPeer()->getNativeHandle();
    using namespace juce::XWindowSystemUtilities;
    const GetXProperty property (display, handle, Atoms::getCreating (display, name), 0, 1024, false,
                                 Atoms::getCreating (display, "UTF8_STRING"));
    if (! property.success || property.actualFormat != 8 || property.data == nullptr)
        return "(none)";
    return juce::String::fromUTF8 (reinterpret_cast<const char*> (property.data), (int) property.numItems);
}
}

TEST (TaskbarTitle, EveryNativeWindowCarriesTheTitleAndFollowsItsChanges)
{
    ASSERT_TRUE (testing_support::windowManagerAtoms);
    juce::ScopedJuceInitialiser_GUI gui;
    const auto title = juce::String::fromUTF8 ("Tallowmere Bass Loftwright \xE2\x80\x99");
    juce::Component window (title);
    window.setSize (300, 200);
    TaskbarTitle taskbarTitle (window);

    window.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    EXPECT_EQ (textProperty (window, "_NET_WM_NAME"), title);
    EXPECT_EQ (textProperty (window, "_NET_WM_ICON_NAME"), title);

    window.setName ("Renamed");
    EXPECT_EQ (textProperty (window, "_NET_WM_NAME"), "Renamed");
    EXPECT_EQ (textProperty (window, "_NET_WM_ICON_NAME"), "Renamed");

    // Other window flags make the framework build a new native window.
    const auto* before = window.getPeer()->getNativeHandle();
    window.addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowIsResizable);
    ASSERT_NE (window.getPeer()->getNativeHandle(), before);
    EXPECT_EQ (textProperty (window, "_NET_WM_NAME"), "Renamed");
    window.removeFromDesktop();
}
