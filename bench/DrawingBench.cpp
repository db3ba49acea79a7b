#include "panel/CabPickerDrawing.h"
#include "panel/Palette.h"
#include "panel/SvgGraphics.h"

#include <benchmark/benchmark.h>

#include <numbers>

// What the panel's paint spends on its drawing layer: a microphone icon (copy,
// recolour, rotated draw) and a tracked label, drawn on the screen at panel size;
// and a cabinet-sized SVG document written in full.
namespace
{
void DrawMicIcon (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    juce::Image image (juce::Image::ARGB, 960, 446, true);
    juce::Graphics g (image);
    vantor::CabPickerDrawing::Drawn drawn (g);
    drawn.drawIcon ("md421", vantor::palette::orange, { 700, 100, 24, 64 }, 0.3f, 712, 160); // parsed once
    for (auto _ : state)
        drawn.drawIcon ("md421", vantor::palette::orange, { 700, 100, 24, 64 }, 0.3f, 712, 160);
}
BENCHMARK (DrawMicIcon)->Unit (benchmark::kMicrosecond);

void DrawTrackedLabel (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    juce::Image image (juce::Image::ARGB, 960, 446, true);
    juce::Graphics g (image);
    vantor::CabPickerDrawing::Drawn drawn (g);
    drawn.setColour (vantor::palette::text);
    for (auto _ : state)
        drawn.drawText ("FIND BEST POSITION", 13, 36, { 600, 400, 200, 24 }, 0.06f);
}
BENCHMARK (DrawTrackedLabel)->Unit (benchmark::kMicrosecond);

void WriteCabinetSvg (benchmark::State& state)
{
    for (auto _ : state)
    {
        vantor::ui::SvgGraphics svg (480, 300);
        for (int driver = 0; driver < 8; ++driver)
        {
            const float x = 60.0f * (float) driver;
            svg.setGradient ({ vantor::palette::nearBlack, x + 30, 150, vantor::palette::darkest, x + 55, 150, true });
            svg.fillEllipse ({ x + 5, 125, 50, 50 });
            svg.setColour (0xcc9778ff);
            svg.drawEllipse ({ x + 5, 125, 50, 50 }, 1.2f);
            vantor::ui::Path ring;
            ring.addArc (x + 30, 150, 20, 20, 0, 2 * std::numbers::pi_v<float>);
            svg.strokePath (ring, { 0.8f });
        }
        benchmark::DoNotOptimize (svg.document());
    }
}
BENCHMARK (WriteCabinetSvg)->Unit (benchmark::kMicrosecond);
}
