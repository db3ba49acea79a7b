// This file speaks to the X server, so it sees the X headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "app/OwnedDialogs.h"

#include "app/TaskbarTitle.h"

namespace vantor::app
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
// The framework tells no one of a new native window before it shows it, and window
// managers read WM_TRANSIENT_FOR when a window is mapped. Every window it shows is
// mapped through one entry of its table of X functions: while a keeper exists, that
// entry goes through beforeMap first.
juce::Component* keptWith = nullptr;
juce::X11Symbols::XMapWindow frameworkMap = nullptr;

::Window xWindow (const juce::ComponentPeer& peer)
{
    return (::Window) (juce::pointer_sized_uint) peer.getNativeHandle();
}

juce::ComponentPeer* peerWithWindow (::Window window)
{
    for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
        if (auto* peer = juce::ComponentPeer::getPeer (i); xWindow (*peer) == window)
            return peer;
    return nullptr;
}

// A window the window manager handles that the user works in: not a menu or a
// tooltip (the framework keeps those from the window manager) nor a shadow.
bool isDialogWindow (const juce::ComponentPeer& peer)
{
    return (peer.getStyleFlags() & (juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresMouseClicks)) == 0;
}

// The window of the topmost modal window below the dialog (a file dialog's question
// stays above the file dialog), else the main window.
juce::ComponentPeer* ownerOf (const juce::ComponentPeer& dialog)
{
    auto& modal = *juce::ModalComponentManager::getInstance();
    for (int i = 0; i < modal.getNumModalComponents(); ++i)
        if (auto* c = modal.getModalComponent (i); c != nullptr)
            if (auto* peer = c->getPeer(); peer != nullptr && peer != &dialog && isDialogWindow (*peer))
                return peer;
    return keptWith->getPeer();
}

// A modal dialog says so beside the window state the framework gave it: the window
// manager then hands it the focus that a click on its owner would take, where the
// framework's input blocking would drop every key.
void markModal (::Display* display, ::Window window)
{
    using namespace juce::XWindowSystemUtilities;
    const auto state = Atoms::getCreating (display, "_NET_WM_STATE");
    const unsigned long modal = Atoms::getCreating (display, "_NET_WM_STATE_MODAL");
    const GetXProperty current (display, window, state, 0, 64, false, XA_ATOM);
    if (current.success && current.actualFormat == 32)
        for (unsigned long i = 0; i < current.numItems; ++i)
            if (reinterpret_cast<const unsigned long*> (current.data)[i] == modal)
                return;
    juce::X11Symbols::getInstance()->xChangeProperty (display, window, state, XA_ATOM, 32, PropModeAppend,
                                                      reinterpret_cast<const unsigned char*> (&modal), 1);
}

void beforeMap (::Display* display, ::Window window)
{
    auto* peer = keptWith != nullptr ? peerWithWindow (window) : nullptr;
    auto* owner = peer != nullptr && &peer->getComponent() != keptWith && isDialogWindow (*peer) ? ownerOf (*peer) : nullptr;
    if (owner != nullptr)
    {
        const unsigned long ownerWindow = xWindow (*owner);
        juce::X11Symbols::getInstance()->xChangeProperty (display, window, XA_WM_TRANSIENT_FOR, XA_WINDOW, 32, PropModeReplace,
                                                          reinterpret_cast<const unsigned char*> (&ownerWindow), 1);
        if (peer->getComponent().isCurrentlyModal (false))
            markModal (display, window);
        publishTaskbarTitle (*peer, peer->getComponent().getName());
    }
    frameworkMap (display, window);
}
}
#endif

OwnedDialogs::OwnedDialogs (juce::Component& mainWindow)
{
#if JUCE_LINUX || JUCE_BSD
    // The table is filled when the framework first connects to the X server.
    if (keptWith != nullptr || juce::XWindowSystem::getInstance()->getDisplay() == nullptr)
        return;
    auto* x = juce::X11Symbols::getInstance();
    keptWith = &mainWindow;
    frameworkMap = x->xMapWindow;
    x->xMapWindow = beforeMap;
    keeping = true;
#else
    juce::ignoreUnused (mainWindow);
#endif
}

OwnedDialogs::~OwnedDialogs()
{
#if JUCE_LINUX || JUCE_BSD
    if (! keeping)
        return;
    if (auto* x = juce::X11Symbols::getInstanceWithoutCreating(); x != nullptr && x->xMapWindow == beforeMap)
        x->xMapWindow = frameworkMap;
    keptWith = nullptr;
#endif
}
}
