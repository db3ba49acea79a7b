#pragma once

// A real cabinet picker in a window (Xvfb in the test runs), driven by mouse events
// made here and handed to its handlers, with every report it sends recorded. The
// clock is the test's: tick (t) is one timer step at t seconds.
#include "panel/CabPicker.h"
#include "panel/UiLook.h"

#include "support/DesktopMouse.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace testing_support
{
using vantor::PanelSetup;
using PanelPoint = vantor::ui::Point<float>;

struct Report
{
    int look = -1;
    PanelSetup setup;
};

inline PanelPoint centreOf (vantor::ui::Rectangle<int> r)
{
    return { (float) r.x + (float) r.w / 2.0f, (float) r.y + (float) r.h / 2.0f };
}

inline PanelPoint centreOf (vantor::ui::Rectangle<float> r)
{
    return { r.x + r.w / 2.0f, r.y + r.h / 2.0f };
}

// Both microphones on, apart, with a 4x10 cabinet that has a horn.
inline PanelSetup twoMicSetup()
{
    PanelSetup s;
    s.micA.model = "md421";
    s.micBOn = true;
    s.micB.x = 0.6f;
    s.micB.distance = 0.12f;
    return s;
}

class PickerTest : public ::testing::Test
{
protected:
    PickerTest()
    {
        savedLook = vantor::ui::look();
        vantor::CabPicker::useHostLook();
        makePicker();
    }

    ~PickerTest() override
    {
        picker.reset();
        vantor::ui::look() = savedLook;
    }

    void makePicker()
    {
        picker = std::make_unique<vantor::CabPicker>();
        auto& p = *picker;
        p.setCatalogue (&vantor::panelCatalogue());
        p.setSize (960, 472);
        p.onSetup = [this] (int look, PanelSetup s) { finals.push_back ({ look, std::move (s) }); };
        p.onPreview = [this] (int look, PanelSetup s) { previews.push_back ({ look, std::move (s) }); };
        p.onSetupPlaced = [this] (int look, PanelSetup s) { placed.push_back ({ look, std::move (s) }); };
        p.onEqMenu = [this] { ++eqMenus; };
        p.onClose = [] {};
        p.onDownload = [] {};
        p.onFormats = [] {};
        p.onFindPlace = [] (int, PanelSetup) {};
        p.addToDesktop (0);
        p.setVisible (true);
    }

    vantor::Panel& panel() { return picker->panel; }

    void select (const char* box, const PanelSetup& s = twoMicSetup())
    {
        picker->setSetup (vantor::cabinetIndex (box), s);
    }

    void clearReports()
    {
        finals.clear();
        previews.clear();
        placed.clear();
    }

    juce::MouseEvent event (PanelPoint p, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                            int clicks = 1)
    {
        const juce::Point<float> at { p.x, p.y };
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(), at, mods,
                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                 juce::MouseInputSource::defaultTiltY, picker.get(), picker.get(), now, at, now, clicks, false };
    }

    void move (PanelPoint p) { picker->mouseMove (event (p, {})); }
    void press (PanelPoint p, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        picker->mouseDown (event (p, mods));
    }
    void drag (PanelPoint p) { picker->mouseDrag (event (p)); }
    void release (PanelPoint p) { picker->mouseUp (event (p, {})); }
    void click (PanelPoint p)
    {
        press (p);
        release (p);
    }
    // As JUCE sends it: two clicks, then the double click.
    void doubleClick (PanelPoint p)
    {
        click (p);
        click (p);
        picker->mouseDoubleClick (event (p, {}, 2));
    }
    void wheel (PanelPoint p, float dy, bool reversed = false)
    {
        juce::MouseWheelDetails details {};
        details.deltaY = dy;
        details.isReversed = reversed;
        picker->mouseWheelMove (event (p, {}), details);
    }
    void tick (double t) { picker->tick (t); }

    juce::ScopedJuceInitialiser_GUI gui;
    vantor::ui::Look savedLook;
    std::unique_ptr<vantor::CabPicker> picker;
    std::vector<Report> finals, previews, placed;
    int eqMenus = 0;
};
}
