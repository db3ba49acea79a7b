// Reads the windows' properties from the X server.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

// Before the X headers, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include "app/OwnedDialogs.h"

#include "support/DesktopMouse.h"

#include <memory>

using vantor::app::OwnedDialogs;

namespace
{
using namespace juce::XWindowSystemUtilities;

::Display* display()
{
    return juce::XWindowSystem::getInstance()->getDisplay();
}

unsigned long xWindow (juce::Component& c)
{
    return (unsigned long) (juce::pointer_sized_uint) c.getPeer()->getNativeHandle();
}

// The window WM_TRANSIENT_FOR names; 0 when there is none.
unsigned long ownerOf (juce::Component& c)
{
    const GetXProperty owner (display(), xWindow (c), XA_WM_TRANSIENT_FOR, 0, 1, false, XA_WINDOW);
    if (! owner.success || owner.actualFormat != 32 || owner.numItems != 1)
        return 0;
    return *reinterpret_cast<const unsigned long*> (owner.data);
}

juce::String taskbarTitle (juce::Component& c)
{
    const GetXProperty title (display(), xWindow (c), Atoms::getCreating (display(), "_NET_WM_NAME"), 0, 1024, false,
                              Atoms::getCreating (display(), "UTF8_STRING"));
    if (! title.success || title.actualFormat != 8 || title.data == nullptr)
        return "(none)";
    return juce::String::fromUTF8 (reinterpret_cast<const char*> (title.data), (int) title.numItems);
}

int modalMarks (juce::Component& c)
{
    const GetXProperty state (display(), xWindow (c), Atoms::getCreating (display(), "_NET_WM_STATE"), 0, 64, false, XA_ATOM);
    const auto modal = Atoms::getCreating (display(), "_NET_WM_STATE_MODAL");
    int marks = 0;
    for (unsigned long i = 0; state.success && state.actualFormat == 32 && i < state.numItems; ++i)
        marks += reinterpret_cast<const unsigned long*> (state.data)[i] == modal ? 1 : 0;
    return marks;
}

std::unique_ptr<juce::AlertWindow> alert (const juce::String& title)
{
    auto window = std::make_unique<juce::AlertWindow> (title, "A question", juce::MessageBoxIconType::NoIcon, nullptr);
    window->addButton ("OK", 1);
    return window;
}

struct MainWindow
{
    MainWindow()
    {
        window.setSize (400, 300);
        window.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        window.setVisible (true);
    }
    ~MainWindow() { window.removeFromDesktop(); }

    juce::Component window { "Main" };
};
}

TEST (OwnedDialogs, EachDialogNamesTheWindowItOpensOverAndCarriesItsTitle)
{
    ASSERT_TRUE (testing_support::windowManagerAtoms);
    juce::ScopedJuceInitialiser_GUI gui;
    MainWindow main;
    OwnedDialogs owned (main.window);

    auto question = alert (juce::String::fromUTF8 ("Replace \xE2\x80\x9C" "file\xE2\x80\x9D?"));
    question->enterModalState (true, nullptr, false);
    EXPECT_EQ (ownerOf (*question), xWindow (main.window));
    EXPECT_EQ (taskbarTitle (*question), question->getName());
    EXPECT_EQ (modalMarks (*question), 1);

    // A framework question over a dialog stays above that dialog.
    auto nested = alert ("New Folder");
    nested->enterModalState (true, nullptr, false);
    EXPECT_EQ (ownerOf (*nested), xWindow (*question));

    // Mapped again, as when it comes back from the taskbar, it is marked modal once.
    nested->getPeer()->setMinimised (false);
    EXPECT_EQ (modalMarks (*nested), 1);
    nested->exitModalState (0);
    question->exitModalState (0);

    // A window that is not modal belongs to the main window too, and is not marked.
    auto plain = alert ("Plain");
    plain->setVisible (true);
    EXPECT_EQ (ownerOf (*plain), xWindow (main.window));
    EXPECT_EQ (modalMarks (*plain), 0);

    // The main window itself, shown again, names no owner.
    main.window.setVisible (false);
    main.window.setVisible (true);
    EXPECT_EQ (ownerOf (main.window), 0u);
}

TEST (OwnedDialogs, MenusShadowsAndWindowsShownAfterTheKeeperAreLeftAlone)
{
    ASSERT_TRUE (testing_support::windowManagerAtoms);
    juce::ScopedJuceInitialiser_GUI gui;
    MainWindow main;
    auto owned = std::make_unique<OwnedDialogs> (main.window);

    for (const int style : { (int) juce::ComponentPeer::windowIsTemporary, (int) juce::ComponentPeer::windowIgnoresMouseClicks })
    {
        SCOPED_TRACE (style);
        juce::Component popup ("popup");
        popup.setSize (80, 40);
        popup.addToDesktop (style);
        popup.setVisible (true);
        EXPECT_EQ (ownerOf (popup), 0u);
        EXPECT_EQ (taskbarTitle (popup), "(none)");
        popup.removeFromDesktop();
    }

    owned.reset();
    auto later = alert ("Later");
    later->setVisible (true);
    EXPECT_EQ (ownerOf (*later), 0u);
}
