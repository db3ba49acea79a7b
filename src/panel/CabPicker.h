#pragma once

#include "panel/CabPickerDrawing.h"
#include "panel/Panel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <vector>

namespace vantor
{
// The cabinet panel as a component: it owns one Panel, hands it the component's
// pointer, paint and size events inside the picker's catalogue scope, and runs its
// animations on a 30 Hz timer. The owner fills the hooks (the Panel's own members,
// reachable here under the same names) and installs settings and curves through
// the setters. Message thread only.
//
// A drag never outlives the user's hold on it: it ends with its final change when
// the button is released (wherever), when the picker loses the keyboard focus or is
// hidden, and when the pointer that pressed no longer holds a button down (its
// release went to another window or client). A wheel edit waiting for its settle
// time is delivered when another press comes, when the owner replaces the setting
// and when the picker is destroyed.
class CabPicker : public juce::Component, public juce::Timer, public CabPickerDrawing
{
public:
    CabPicker();
    ~CabPicker() override;

    std::function<void (int, Panel::Setup)>& onSetup;       // final change: (look, setting)
    std::function<void (int, Panel::Setup)>& onSetupPlaced; // the pair placement; needs no place search
    std::function<void (int, Panel::Setup)>& onPreview;     // drag and wheel steps: render, keep current
    std::function<void()>& onClose;
    std::function<void()>& onDownload;
    std::function<void()>& onFormats;
    std::function<void (int, Panel::Setup)>& onFindPlace;
    bool& showDefault;
    std::function<void()>& onEqMenu; // a popup press over the lower band
    bool& spectrumEnabled;

    Panel panel;

    // Shows this catalogue's cabinets; a different one than before clears the
    // selection and every interaction under way.
    void setCatalogue (const PanelCatalogue* catalogue);
    const PanelCatalogue* getCatalogue() const { return catalogue; }
    // Installs the owner's setting (no hook is called for it); ignored while a drag
    // is under way, so a render result or a history step never overwrites the drag.
    void setSetup (int look, const Panel::Setup& setup);
    // 240-point display curves (reference and interaction may be empty); the notch
    // marks follow from them.
    void setCurves (std::vector<float> response, std::vector<float> reference, std::vector<float> interaction);
    // The live spectra of the output and the dry input; held only while the panel's
    // spectrum is enabled.
    void setSpectra (std::vector<float> output, std::vector<float> input);
    void showSpectrum (bool on);
    void markPlace (float x, float y, float score);

    // One timer step at `now` seconds; the timer calls it with the high-resolution
    // millisecond counter.
    void tick (double now);

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;
    void focusLost (FocusChangeType cause) override;
    void visibilityChanged() override;

private:
    bool dragStillHeld() const;
    void endDrag();

    const PanelCatalogue* catalogue = nullptr;
    // The pointer that started the drag under way, when a real input device did.
    std::optional<juce::MouseInputSource> dragSource;
};
}
