#include "EngineDrive.h"

#include "app/CabinetSetup.h"
#include "synth/Catalogue.h"

using namespace main_testing;

namespace
{
class PanelCallbacksThreaded : public MainFixture
{
protected:
    static vantor::app::CabinetSetup shown (const State& s)
    {
        const vantor::CatalogueScope scope (&vantor::panelCatalogue());
        return vantor::app::setupFromState (s);
    }

    // The State the panel reports for a setting: its numbers are single precision.
    static State reported (const vantor::app::CabinetSetup& s)
    {
        const vantor::CatalogueScope scope (&vantor::panelCatalogue());
        return vantor::app::stateForSetup (s.cabinetIndex, s.setup);
    }

    // Runs the action of the EQ menu's item with that text.
    static void choose (MainComponent& main, const juce::String& text, bool* ticked = nullptr)
    {
        const auto menu = main.eqMenu();
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            auto& item = it.getItem();
            if (item.text == text)
            {
                if (ticked != nullptr)
                    *ticked = item.isTicked;
                item.action();
                return;
            }
        }
        ADD_FAILURE() << "no item " << text;
    }
};
}

TEST_F (PanelCallbacksThreaded, APreviewRendersWithoutMakingItsSettingCurrent)
{
    const auto main = make();
    ASSERT_TRUE (settle (*main));
    const auto s = shown (movedDefault (0.5));
    const auto moved = reported (s);
    main->cabinetPicker().panel.onPreview (s.cabinetIndex, s.setup);
    ASSERT_TRUE (settle (*main));
    EXPECT_EQ (main->currentState(), vantor::defaultState());
    EXPECT_EQ (main->cabinetPicker().panel.response, curveOf (moved, vantor::app::shortPoints));
    EXPECT_FALSE (main->headerBar().bar.presetSlot.input.modified);

    // The final change makes it current and the header sees the edit.
    main->cabinetPicker().panel.onSetup (s.cabinetIndex, s.setup);
    EXPECT_EQ (main->currentState(), moved);
    EXPECT_TRUE (main->headerBar().bar.presetSlot.input.modified);
    ASSERT_TRUE (settle (*main));
    EXPECT_EQ (main->cabinetPicker().panel.response, curveOf (moved));
}

// Switching microphone B on from the panel places it where the pair cancels least;
// the pair placement itself, or a change with B already on, searches nothing.
TEST_F (PanelCallbacksThreaded, SwitchingMicrophoneBOnSearchesAPlaceForIt)
{
    auto off = vantor::defaultState();
    off.micB.on = false;
    auto on = vantor::defaultState();
    on.micB.x = 0.9;

    struct Case
    {
        const char* name;
        State before;
        bool placed;
        bool searched;
    };
    const Case cases[] = {
        { "B switched on", off, false, true },
        { "B switched on by the pair placement", off, true, false },
        { "B moved while on", vantor::defaultState(), false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto main = make();
        main->applyState (c.before);
        ASSERT_TRUE (settle (*main));
        const auto s = shown (on);
        auto& panel = main->cabinetPicker().panel;
        (c.placed ? panel.onSetupPlaced : panel.onSetup) (s.cabinetIndex, s.setup);
        ASSERT_TRUE (settle (*main));
        const auto asPlaced = reported (s).micB;
        const auto& b = main->currentState().micB;
        EXPECT_TRUE (b.on);
        EXPECT_EQ (b.x != asPlaced.x || b.y != asPlaced.y || b.distance != asPlaced.distance, c.searched);
    }
}

TEST_F (PanelCallbacksThreaded, TheEqMenuSwitchesAndResetsTheEqThroughThePanel)
{
    const auto main = make();
    auto shaped = vantor::defaultState();
    shaped.eq.on = true;
    shaped.eq.highPassHz = 60.0;
    shaped.eq.bells[1].db = 6.0;
    main->applyState (shaped);
    ASSERT_TRUE (settle (*main));

    bool ticked = false;
    choose (*main, "RESET EQ");
    auto flat = vantor::EqBlock {};
    flat.on = true;
    EXPECT_EQ (main->currentState().eq, flat);

    choose (*main, "EQ", &ticked);
    EXPECT_TRUE (ticked);
    EXPECT_FALSE (main->currentState().eq.on);
    choose (*main, "RESET EQ");
    EXPECT_EQ (main->currentState().eq, vantor::EqBlock {}); // off stays off
    choose (*main, "EQ", &ticked);
    EXPECT_FALSE (ticked);
    EXPECT_TRUE (main->currentState().eq.on);
    ASSERT_TRUE (settle (*main));
}

// The spectrum is worked only while it is shown: hiding it empties the panel's spectra
// and closes the taps; showing it again hands spectra over on the first tick.
TEST_F (PanelCallbacksThreaded, HidingAndShowingTheSpectrumClearsAndHandsTheSpectra)
{
    const auto main = make();
    ASSERT_TRUE (settle (*main));
    auto& device = *deviceType->lastCreated;
    ASSERT_TRUE (main->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    const auto& panel = main->cabinetPicker().panel;
    auto& engine = main->audioEngine();

    main->timerCallback();
    ASSERT_TRUE (engine.outputTap()->enabled.load());
    runDevice (device, 80);
    main->timerCallback();
    ASSERT_FALSE (panel.outputSpectrum.empty());
    ASSERT_FALSE (panel.inputSpectrum.empty());

    bool ticked = false;
    choose (*main, "SPECTRUM", &ticked);
    EXPECT_TRUE (ticked);
    EXPECT_FALSE (main->settingsFile()->getBoolValue ("spectrum", true));
    main->timerCallback();
    EXPECT_TRUE (panel.outputSpectrum.empty());
    EXPECT_TRUE (panel.inputSpectrum.empty());
    EXPECT_FALSE (engine.outputTap()->enabled.load());
    EXPECT_FALSE (engine.inputTap()->enabled.load());

    choose (*main, "SPECTRUM", &ticked);
    EXPECT_FALSE (ticked);
    EXPECT_TRUE (main->settingsFile()->getBoolValue ("spectrum", false));
    main->timerCallback(); // handed over on the first tick, new data or not
    EXPECT_EQ (panel.outputSpectrum.size(), 360u);
    EXPECT_EQ (panel.inputSpectrum.size(), 360u);
    EXPECT_TRUE (engine.outputTap()->enabled.load());
    ASSERT_TRUE (settle (*main));
}
