#include "panel/CabPicker.h"

#include "synth/DisplayCurves.h"

// Construction, the owner's setters, painting and the timer.
namespace vantor
{
CabPicker::CabPicker()
    : onSetup (panel.onSetup),
      onSetupPlaced (panel.onSetupPlaced),
      onPreview (panel.onPreview),
      onClose (panel.onClose),
      onDownload (panel.onDownload),
      onFormats (panel.onFormats),
      onFindPlace (panel.onFindPlace),
      showDefault (panel.showDefault),
      onEqMenu (panel.onEqMenu),
      spectrumEnabled (panel.spectrumEnabled)
{
    panel.repaint = [this] { repaint(); };
    panel.repaintArea = [this] (ui::Rectangle<int> r) { repaint (r.x, r.y, r.w, r.h); };
    // Holding the focus tells the picker when the window loses it mid-drag; keys it
    // does not use go on to its parents.
    setWantsKeyboardFocus (true);
    startTimerHz (30);
}

CabPicker::~CabPicker()
{
    // The user's last step is delivered, not dropped with the picker.
    const CatalogueScope scope (catalogue);
    panel.settleWheel();
    panel.endDrag();
}

void CabPicker::setCatalogue (const PanelCatalogue* newCatalogue)
{
    if (newCatalogue != catalogue)
    {
        auto& p = panel;
        p.dragMode = Panel::dragNone;
        p.dragging = false;
        p.wheelCommitAt = 0.0;
        p.confirmPending = false;
        p.marksHold = false;
        p.marks.clear();
        p.selected = -1;
        p.hover = {};
        p.focusMic = -1;
        p.micInfoHover = p.inBand = p.helpClosed = p.helpHover = false;
        if (! p.helpPinned)
            p.helpSpot = -1;
        dragSource.reset();
        p.requestRepaint();
    }
    catalogue = newCatalogue;
}

void CabPicker::setSetup (int look, const Panel::Setup& setup)
{
    const CatalogueScope scope (catalogue);
    if (panel.dragging)
        return;
    panel.settleWheel();
    panel.selected = look;
    panel.setup = setup;
    panel.requestRepaint();
}

void CabPicker::setCurves (std::vector<float> response, std::vector<float> reference,
                           std::vector<float> interaction)
{
    const CatalogueScope scope (catalogue);
    panel.response = std::move (response);
    panel.reference = std::move (reference);
    panel.interaction = std::move (interaction);
    panel.notch = notchMarks (panel.response, panel.interaction, panel.setup.eq);
    panel.repaintBand();
}

void CabPicker::setSpectra (std::vector<float> output, std::vector<float> input)
{
    const CatalogueScope scope (catalogue);
    if (! panel.spectrumEnabled)
    {
        output.clear();
        input.clear();
    }
    if (output.empty() && input.empty() && panel.outputSpectrum.empty() && panel.inputSpectrum.empty())
        return;
    panel.outputSpectrum = std::move (output);
    panel.inputSpectrum = std::move (input);
    panel.repaintBand();
}

void CabPicker::showSpectrum (bool on)
{
    const CatalogueScope scope (catalogue);
    panel.spectrumShown = on;
    if (! on)
    {
        panel.outputSpectrum.clear();
        panel.inputSpectrum.clear();
    }
    panel.repaintBand();
}

void CabPicker::markPlace (float x, float y, float score)
{
    panel.markPlace (x, y, score);
}

void CabPicker::paint (juce::Graphics& g)
{
    const CatalogueScope scope (catalogue);
    useHostLook();
    Drawn drawn (g);
    panel.paint (drawn);
}

void CabPicker::resized()
{
    const CatalogueScope scope (catalogue);
    panel.width = getWidth();
    panel.height = getHeight();
    panel.requestRepaint();
}

void CabPicker::timerCallback()
{
    tick (juce::Time::getMillisecondCounterHiRes() / 1000.0);
}

void CabPicker::tick (double now)
{
    const CatalogueScope scope (catalogue);
    if (panel.dragging && (! isShowing() || ! dragStillHeld()))
        endDrag();
    panel.tick (now);
}
}
