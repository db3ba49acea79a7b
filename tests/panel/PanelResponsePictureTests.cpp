#include "panel/CabPickerDrawing.h"
#include "panel/Palette.h"
#include "panel/Panel.h"
#include "synth/CabinetDefinitions.h"
#include "synth/DisplayCurves.h"
#include "synth/PairRenderer.h"

#include "panel/ImageProbe.h"
#include "panel/PanelFixture.h"

#include <gtest/gtest.h>

#include <cmath>

// The response band painted on the screen back end from curves of real renders, into
// PNGs under the build folder's screenshots for a person to look at.
namespace
{
using namespace testing_support;
namespace palette = vantor::palette;

struct Curves
{
    std::vector<float> response, reference, interaction, notch;
};

// The Default setting's two microphones, and the same with B moved further back.
Curves renderedCurves()
{
    const auto& definitions = vantor::synth::loadDefinitions();
    vantor::synth::PairRenderer renderer;
    auto state = vantor::defaultState();
    const auto render = [&] { return renderer.mixed (definitions, state.box, vantor::synth::pairFromState (state), 16384, 48000.0); };

    Curves c;
    state.micB.distance = 0.4;
    c.reference = vantor::irDisplayCurve (render().mix, state.eq);
    state.micB.distance = 0.12;
    state.align = false;
    const auto now = render();
    c.response = vantor::irDisplayCurve (now.mix, state.eq);
    c.interaction = vantor::blendCurve (now.a, now.b, 48000.0);
    c.notch = vantor::notchMarks (c.response, c.interaction, state.eq);
    return c;
}

// A plausible live spectrum: falling with frequency, with a little ripple.
std::vector<float> spectrum (float level, float ripple)
{
    std::vector<float> s (360);
    for (std::size_t j = 0; j < s.size(); ++j)
    {
        const double octaves = std::log2 (30.0 * std::pow (400.0, j / 359.0) / 100.0);
        s[j] = (float) (level - 5.0 * std::max (0.0, octaves) + ripple * std::sin (0.21 * (double) j));
    }
    return s;
}

class PanelResponsePictures : public PanelTest
{
protected:
    juce::Image paint (const vantor::Panel& panel, const char* file)
    {
        vantor::CabPickerDrawing::useHostLook();
        auto image = painted (panel.width, panel.height, [&] (juce::Graphics& g)
        {
            g.fillAll (juce::Colour (palette::nearBlack));
            vantor::CabPickerDrawing::Drawn drawn (g);
            panel.paintResponse (drawn);
        });
        EXPECT_TRUE (writePng (image, screenshotFile (file)));
        return image;
    }

    // Where pixels close to the colour were painted.
    static juce::Rectangle<int> areaOf (const juce::Image& image, juce::Colour colour)
    {
        juce::Rectangle<int> area;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto p = image.getPixelAt (x, y);
                if (std::abs (p.getRed() - colour.getRed()) + std::abs (p.getGreen() - colour.getGreen())
                        + std::abs (p.getBlue() - colour.getBlue()) < 24)
                    area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : area.getUnion ({ x, y, 1, 1 });
            }
        return area;
    }

    juce::ScopedJuceInitialiser_GUI gui;
};

TEST_F (PanelResponsePictures, BandsOfAFewSettings)
{
    const auto curves = renderedCurves();
    ASSERT_EQ (curves.response.size(), 240u);

    auto panel = fullPanel();
    panel.response = curves.response;
    panel.reference = curves.reference;
    panel.interaction = curves.interaction;
    panel.notch = curves.notch;
    panel.bandHover = 1.0f;

    // The response is red only where the notch marks reach 6 dB and more.
    auto responseOnly = panel;
    responseOnly.interaction.clear();
    responseOnly.reference.clear();
    const auto red = areaOf (paint (responseOnly, "response-only.png"), juce::Colour (0xffd5455a));
    int firstDeep = -1, lastDeep = -1;
    for (int i = 0; i < 240; ++i)
        if (curves.notch[(std::size_t) i] >= 6.0f)
            lastDeep = i, firstDeep = firstDeep < 0 ? i : firstDeep;
    ASSERT_GE (firstDeep, 0) << "the unaligned pair should comb";
    const auto x = [&] (int i) { return (int) (36 + i / 239.0 * 912); };
    EXPECT_GE (red.getX(), x (firstDeep - 1) - 2);
    EXPECT_LE (red.getRight(), x (lastDeep + 1) + 2);

    paint (panel, "response-curves.png");

    auto live = panel;
    live.spectrumEnabled = true;
    live.outputSpectrum = spectrum (-18.0f, 3.0f);
    live.inputSpectrum = spectrum (-26.0f, 5.0f);
    live.formatLine = "WAV · 48 KHZ · 24 BIT";
    live.hover = { vantor::Spot::download, -1, -1 };
    paint (live, "response-spectra.png");

    auto eq = live;
    eq.setup.eq = { true, 60.0, 7000.0, 24, 12, { { { 120.0, 4.0, 0.8 }, { 700.0, -5.0, 1.5 }, { 3500.0, 0.0, 1.0 } } } };
    eq.hover = { vantor::Spot::bell, -1, 1 };
    const auto withTooltip = paint (eq, "response-eq.png");
    EXPECT_FALSE (areaOf (withTooltip, juce::Colour (palette::orange)).isEmpty());
    const auto handle = eq.bellHandle (1);
    // The tooltip's box, 36 px above the handle; its top rows carry no text.
    const auto inBox = withTooltip.getPixelAt ((int) handle.x, (int) handle.y - 34);
    const juce::Colour dark (palette::dark);
    EXPECT_LE (std::abs (inBox.getRed() - dark.getRed()) + std::abs (inBox.getBlue() - dark.getBlue()), 12)
        << inBox.toDisplayString (true);

    auto bare = eq;
    bare.selected = -1;
    const auto noCabinet = paint (bare, "response-no-cabinet.png");
    EXPECT_TRUE (areaOf (noCabinet, juce::Colour (palette::orange)).isEmpty());
}
}
