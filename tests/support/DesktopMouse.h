#pragma once

// Mouse and keys for a component put on the desktop (a real window under Xvfb), sent
// through its window peer as the window system would send them. Presses, drags and
// drag and drop then run through JUCE's own mouse sources, which calling a component's
// mouse handlers directly would skip.
#include "support/WindowManagerAtoms.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace testing_support
{
// Before the first window: the atoms a window manager would have made.
inline const bool windowManagerAtoms = createWindowManagerAtoms();

class DesktopMouse
{
public:
    explicit DesktopMouse (juce::Component& c) : component (c)
    {
        component.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        component.setVisible (true);
    }

    ~DesktopMouse()
    {
        if (buttons != juce::ModifierKeys())
            release (last);
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
        component.removeFromDesktop();
    }

    // Positions are in the component's coordinates; keys are held from the press to
    // the release.
    void move (juce::Point<float> p) { send (p, buttons); }

    void press (juce::Point<float> p, juce::ModifierKeys withButton = juce::ModifierKeys::leftButtonModifier,
                juce::ModifierKeys keys = {})
    {
        juce::ModifierKeys::currentModifiers = keys;
        move (p);
        buttons = withButton;
        send (p, buttons);
    }

    void drag (juce::Point<float> p) { send (p, buttons); }

    void release (juce::Point<float> p)
    {
        buttons = juce::ModifierKeys();
        send (p, buttons);
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    }

    // A whole click: press and release at one point.
    void click (juce::Point<float> p, juce::ModifierKeys withButton = juce::ModifierKeys::leftButtonModifier,
                juce::ModifierKeys keys = {})
    {
        press (p, withButton, keys);
        release (p);
    }

    bool key (const juce::KeyPress& keyPress)
    {
        auto* peer = component.getPeer();
        return peer != nullptr && peer->handleKeyPress (keyPress);
    }

    // A point of a child in the component's coordinates.
    juce::Point<float> centreOf (juce::Component& child) const
    {
        return component.getLocalPoint (&child, child.getLocalBounds().getCentre()).toFloat();
    }

private:
    void send (juce::Point<float> p, juce::ModifierKeys mods)
    {
        last = p;
        // Components ask the window system where the pointer is (Component::isMouseOver),
        // so the real pointer goes there too.
        juce::Desktop::setMousePosition (component.localPointToGlobal (p).roundToInt());
        if (auto* peer = component.getPeer())
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, mods,
                                    juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    }

    juce::Component& component;
    juce::ModifierKeys buttons;
    juce::Point<float> last;
};
}
