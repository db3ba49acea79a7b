#include "panel/CabPickerDrawing.h"
#include "panel/Look.h"
#include "panel/Panel.h"
#include "panel/SvgGraphics.h"
#include "panel/UiLook.h"

#include "appkit/EmbeddedTypeface.h"

#include <benchmark/benchmark.h>

// One whole paint of the cabinet panel in the Default setting, as the application
// shows it (960 x 446, no button row, microphone B's controls in focus): on the
// screen at twice the size with the application's typeface, and as an SVG document.
namespace
{
vantor::Panel defaultPanel()
{
    vantor::Panel panel;
    panel.height = 446;
    panel.showDefault = false;
    panel.onFindPlace = [] (int, vantor::Panel::Setup) {};
    panel.onDownload = [] {};
    panel.onFormats = [] {};
    panel.selected = vantor::cabinetIndex ("4x10-classic");
    panel.focusMic = 1;
    auto& s = panel.setup;
    s.micA = { -0.3f, 0.0f, 0.05f, true, "md421", 0.0f, 0.0f };
    s.micB = { -0.65f, 0.0f, 0.12f, true, "u47", 0.0f, 0.0f };
    s.micBOn = true;
    s.blend = 0.35f;
    s.back = 1;
    return panel;
}

void PaintPanelOnScreenAt2x (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const auto savedFont = vantor::look().font;
    const auto savedLook = vantor::ui::look();
    vantor::look().font = quorvane::appkit::appFont;
    vantor::CabPickerDrawing::useHostLook();
    const auto panel = defaultPanel();
    juce::Image image (juce::Image::ARGB, 1920, 892, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (2.0f));
    vantor::CabPickerDrawing::Drawn drawn (g);
    g.fillAll (vantor::look().nearBlack);
    panel.paint (drawn); // icons parsed, fonts and glyphs cached
    for (auto _ : state)
        panel.paint (drawn);
    vantor::look().font = savedFont;
    vantor::ui::look() = savedLook;
}
BENCHMARK (PaintPanelOnScreenAt2x)->Unit (benchmark::kMillisecond);

void PaintPanelToSvg (benchmark::State& state)
{
    const auto panel = defaultPanel();
    for (auto _ : state)
    {
        vantor::ui::SvgGraphics svg (960.0f, 446.0f);
        panel.paint (svg);
        benchmark::DoNotOptimize (svg.document());
    }
}
BENCHMARK (PaintPanelToSvg)->Unit (benchmark::kMillisecond);
}
