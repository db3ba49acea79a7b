#include "panel/PanelFixture.h"
#include "panel/PickerFixture.h"

#include "synth/DisplayCurves.h"

#include <cmath>

// What the owner sees of the picker: the catalogue scope around every entry point,
// the setters, and the repaints they ask for.
namespace
{
using namespace testing_support;
using vantor::Panel;
using vantor::PanelCatalogue;

class CabPickerOwner : public PickerTest
{
protected:
    // Records the current catalogue at every repaint the panel asks for.
    void watchRepaints()
    {
        panel().repaint = [this] { seen.push_back (vantor::threadCatalogue()); };
        panel().repaintArea = [this] (vantor::ui::Rectangle<int> r)
        {
            seen.push_back (vantor::threadCatalogue());
            areas.push_back (r);
        };
    }

    std::vector<const PanelCatalogue*> seen;
    std::vector<vantor::ui::Rectangle<int>> areas;
};

std::vector<float> curveWithADip()
{
    std::vector<float> curve (240, 0.0f);
    for (int i = 100; i < 110; ++i)
        curve[(std::size_t) i] = -12.0f * (1.0f - std::abs ((float) i - 104.5f) / 5.0f);
    return curve;
}

// Pointer events, the timer, size changes and the setters read the picker's own
// catalogue, whatever the caller's, and leave the caller's as it was.
TEST_F (CabPickerOwner, EveryEntryPointRunsInThePickersCatalogue)
{
    auto custom = catalogueWithEveryOption();
    picker->setCatalogue (&custom);
    const auto outer = vantor::panelCatalogue();
    const vantor::CatalogueScope callersScope (&outer);
    select ("4x10-classic");
    watchRepaints();
    picker->onSetup = [this] (int, PanelSetup) { seen.push_back (vantor::threadCatalogue()); };
    picker->onPreview = picker->onSetup;

    PanelPoint mic, bell;
    {
        const vantor::CatalogueScope pickers (&custom);
        mic = panel().micPosition (0);
        auto s = twoMicSetup();
        s.eq.on = true;
        picker->setSetup (vantor::cabinetIndex ("4x10-classic"), s);
        bell = panel().bellHandle (0);
    }

    const std::pair<const char*, std::function<void()>> entries[] {
        { "mouseMove", [&] { move (mic); } },
        { "mouseDown", [&] { press (mic); } },
        { "mouseDrag", [&] { drag ({ mic.x + 5, mic.y }); } },
        { "mouseUp", [&] { release ({ mic.x + 5, mic.y }); } },
        { "mouseDoubleClick", [&] { picker->mouseDoubleClick (event (bell, {}, 2)); } },
        { "mouseWheelMove", [&] { wheel (bell, 0.1f); } },
        { "timer", [&] { tick (7.0); tick (8.0); } },
        { "mouseExit", [&] { picker->mouseExit (event ({ -1, -1 }, {})); } },
        { "resized", [&] { picker->setSize (1000, 500); } },
        { "setSetup", [&] { select ("4x10-classic"); } },
        { "setCurves", [&] { picker->setCurves (curveWithADip(), {}, {}); } },
        { "showSpectrum", [&] { picker->showSpectrum (false); } },
    };
    for (const auto& [name, entry] : entries)
    {
        seen.clear();
        entry();
        ASSERT_FALSE (seen.empty()) << name;
        for (const auto* c : seen)
            EXPECT_EQ (c, &custom) << name;
        EXPECT_EQ (vantor::threadCatalogue(), &outer) << name << " restores the caller's";
    }

    // Without a catalogue of its own the picker reads the caller's.
    picker->setCatalogue (nullptr);
    seen.clear();
    select ("4x10-classic");
    ASSERT_FALSE (seen.empty());
    EXPECT_EQ (seen.back(), &outer);
}

// The curves are kept as given, the notch marks measured from them with the
// picker's catalogue, and only the lower band is repainted.
TEST_F (CabPickerOwner, SetCurvesKeepsTheCurvesAndMarksTheNotches)
{
    auto custom = vantor::panelCatalogue();
    custom.combToleranceDb = 5.0f;
    picker->setCatalogue (&custom);
    select ("4x10-classic");
    watchRepaints();

    auto response = curveWithADip();
    std::vector<float> reference (240, 1.0f);
    std::vector<float> interaction (240, 0.0f);
    interaction[30] = -20.0f;
    const auto given = response;
    picker->setCurves (std::move (response), reference, interaction);

    EXPECT_TRUE (response.empty()) << "taken over";
    EXPECT_EQ (panel().response, given);
    EXPECT_EQ (panel().reference, reference);
    EXPECT_EQ (panel().interaction, interaction);
    {
        const vantor::CatalogueScope scope (&custom);
        EXPECT_EQ (panel().notch, vantor::notchMarks (given, interaction, panel().setup.eq));
    }
    ASSERT_EQ (panel().notch.size(), 240u);
    EXPECT_GT (panel().notch[104], 5.0f) << "the dip, less the 2 dB the catalogue allows";
    EXPECT_NEAR (panel().notch[30], 20.0f, 1e-4) << "a cancellation at its full depth";
    ASSERT_EQ (areas.size(), 1u);
    EXPECT_EQ (areas[0], panel().bandRect());

    picker->setCurves ({}, {}, {});
    EXPECT_TRUE (panel().notch.empty());
}

// Spectra are held only while the spectrum is enabled; an empty hand-off to an
// empty picker repaints nothing.
TEST_F (CabPickerOwner, SpectraAreHeldOnlyWhileEnabled)
{
    select ("4x10-classic");
    watchRepaints();
    const std::vector<float> output (360, -40.0f), input (360, -50.0f);

    picker->spectrumEnabled = false;
    picker->setSpectra (output, input);
    EXPECT_TRUE (panel().outputSpectrum.empty());
    EXPECT_TRUE (panel().inputSpectrum.empty());
    EXPECT_TRUE (areas.empty());

    picker->spectrumEnabled = true;
    picker->setSpectra (output, input);
    EXPECT_EQ (panel().outputSpectrum, output);
    EXPECT_EQ (panel().inputSpectrum, input);
    ASSERT_EQ (areas.size(), 1u);
    EXPECT_EQ (areas[0], panel().bandRect());

    picker->spectrumEnabled = false; // switched off with spectra held: they go
    picker->setSpectra (output, input);
    EXPECT_TRUE (panel().outputSpectrum.empty());
    EXPECT_EQ (areas.size(), 2u);
    picker->setSpectra ({}, {});
    EXPECT_EQ (areas.size(), 2u);

    picker->spectrumEnabled = true;
    picker->setSpectra (output, input);
    picker->showSpectrum (false);
    EXPECT_FALSE (panel().spectrumShown);
    EXPECT_TRUE (panel().outputSpectrum.empty());
    EXPECT_TRUE (panel().inputSpectrum.empty());
    EXPECT_EQ (areas.size(), 4u);
    EXPECT_EQ (areas.back(), panel().bandRect());

    panel().repaintArea = nullptr; // without an area hook the whole picker is repainted
    seen.clear();
    picker->showSpectrum (true);
    EXPECT_EQ (seen.size(), 1u);
}

TEST_F (CabPickerOwner, AnotherCatalogueClearsTheSelectionAndWhatIsUnderWay)
{
    select ("4x10-classic");
    picker->markPlace (0.2f, 0.0f, 1.0f);
    move (centreOf (panel().helpButtonRect()));
    press (panel().micPosition (0));
    ASSERT_TRUE (panel().dragging);

    picker->setCatalogue (&vantor::panelCatalogue()); // the same: nothing happens
    EXPECT_TRUE (panel().dragging);
    EXPECT_EQ (panel().selected, vantor::cabinetIndex ("4x10-classic"));

    const auto custom = catalogueWithEveryOption();
    picker->setCatalogue (&custom);
    EXPECT_FALSE (panel().dragging);
    EXPECT_EQ (panel().dragMode, Panel::dragNone);
    EXPECT_EQ (panel().selected, -1);
    EXPECT_TRUE (panel().marks.empty());
    EXPECT_EQ (panel().helpSpot, -1);
    EXPECT_EQ (panel().focusMic, -1);
    EXPECT_TRUE (finals.empty());
}
}
