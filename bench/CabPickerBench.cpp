#include "panel/CabPicker.h"

#include <benchmark/benchmark.h>

// What one step of a microphone drag costs the message thread: the drag event
// through the picker (catalogue scope, the Setup update, the preview report), then
// the areas it asks to have repainted painted into an image, clipped to them as the
// window paints them; and a pointer move with its hit test and hover update.
namespace
{
using vantor::CabPicker;

juce::MouseEvent mouseAt (CabPicker& picker, juce::Point<float> p)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), p, juce::ModifierKeys::leftButtonModifier,
             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY, &picker, &picker, now, p, now, 1, false };
}

struct DraggedPicker
{
    DraggedPicker()
    {
        picker.setCatalogue (&vantor::panelCatalogue());
        picker.setSize (960, 472);
        picker.onPreview = [this] (int, vantor::Panel::Setup s) { previewed = std::move (s); };
        auto s = vantor::Panel::Setup {};
        s.micBOn = true;
        s.micB.x = 0.6f;
        picker.setSetup (vantor::cabinetIndex ("4x10-classic"), s);
        const auto at = picker.panel.micPosition (0);
        start = { at.x, at.y };
        picker.mouseDown (mouseAt (picker, start));
    }

    juce::ScopedJuceInitialiser_GUI gui;
    CabPicker picker;
    vantor::Panel::Setup previewed;
    juce::Point<float> start;
};

void DragStepOnAMicrophone (benchmark::State& state)
{
    DraggedPicker d;
    int step = 0;
    for (auto _ : state)
    {
        d.picker.mouseDrag (mouseAt (d.picker, d.start.translated ((float) (step++ % 40), 0.0f)));
        benchmark::DoNotOptimize (d.previewed);
    }
}
BENCHMARK (DragStepOnAMicrophone)->Unit (benchmark::kMicrosecond);

void DragStepOnAMicrophonePainted (benchmark::State& state)
{
    juce::RectangleList<int> dirty; // outlives the picker, whose last drag end repaints
    DraggedPicker d;
    d.picker.panel.repaint = [&] { dirty.add (d.picker.getLocalBounds()); };
    d.picker.panel.repaintArea = [&] (vantor::ui::Rectangle<int> r) { dirty.add ({ r.x, r.y, r.w, r.h }); };
    juce::Image image (juce::Image::ARGB, d.picker.getWidth(), d.picker.getHeight(), true);
    int step = 0;
    for (auto _ : state)
    {
        dirty.clear();
        d.picker.mouseDrag (mouseAt (d.picker, d.start.translated ((float) (step++ % 40), 0.0f)));
        juce::Graphics g (image);
        g.reduceClipRegion (dirty);
        g.fillAll (juce::Colours::black);
        d.picker.paint (g);
    }
    double pixels = 0.0;
    for (const auto& r : dirty)
        pixels += (double) r.getWidth() * (double) r.getHeight();
    state.counters["pixelsRepainted"] = pixels;
}
BENCHMARK (DragStepOnAMicrophonePainted)->Unit (benchmark::kMicrosecond);

void HoverStepOverTheCabinetView (benchmark::State& state)
{
    DraggedPicker d;
    d.picker.mouseUp (mouseAt (d.picker, d.start));
    int step = 0;
    for (auto _ : state)
        d.picker.mouseMove (mouseAt (d.picker, d.start.translated ((float) (step++ % 40), 0.0f)));
}
BENCHMARK (HoverStepOverTheCabinetView)->Unit (benchmark::kMicrosecond);
}
