/*
 * Follows requests through a main component: render, applyState or findPlace queues a job, and its
 * result is posted back to the message loop and shown in the panel. Tests wait with settle, which
 * pumps that loop until nothing is busy, and compare the panel's curve with curveOf, which renders
 * the same State independently. They check which of several requests is shown, what a preview
 * leaves alone, how a place search ends, and what a failed render or an early destruction may
 * leave behind.
 */
#include "MainComponentFixture.h"

#include "support/FinishesWithin.h"
#include "support/JuceFiles.h"
#include "synth/CabForMic.h"
#include "synth/Catalogue.h"

#include <limits>

using namespace main_testing;

using MainComponentThreaded = MainFixture;

// The checks before settle run without the message loop, so they show what construction alone sets
// up. The IRs, curves and download are looked at only after the first render has been handled.
TEST_F (MainComponentThreaded, StartsOnTheDefaultSettingAndShowsItsRender)
{
    const auto main = make();
    const auto& picker = main->cabinetPicker();
    EXPECT_EQ (main->getWidth(), 960);
    EXPECT_EQ (main->getHeight(), 530);
    EXPECT_EQ (main->headerBar().getBounds(), juce::Rectangle<int> (0, 0, 960, 50));
    // The picker starts where the 50 pixel header ends and stops at 496, which leaves 34 of the
    // 530 pixels below it.
    EXPECT_EQ (picker.getBounds(), juce::Rectangle<int> (0, 50, 960, 446));
    EXPECT_TRUE (main->headerBar().isVisible());
    EXPECT_TRUE (picker.isVisible());
    EXPECT_EQ (main->badge().getParentComponent(), main.get());
    EXPECT_FALSE (main->badge().isVisible());
    EXPECT_TRUE (main->getWantsKeyboardFocus());
    EXPECT_TRUE (main->isTimerRunning());

    EXPECT_EQ (main->currentState(), vantor::defaultState());
    EXPECT_EQ (picker.panel.selected, vantor::cabinetIndex ("4x10-classic"));
    EXPECT_FALSE (picker.panel.showDefault);
    EXPECT_TRUE (picker.panel.spectrumEnabled);
    EXPECT_TRUE (picker.panel.spectrumShown);
    EXPECT_TRUE (static_cast<bool> (picker.panel.onFindPlace));
    EXPECT_EQ (main->headerBar().bar.presetSlot.item.getButtonText(), "Default Bass Preset");
    EXPECT_FALSE (main->headerBar().bar.presetSlot.input.modified);

    // The length in the format line is worked out from the cabinet definition for microphone A at
    // 48 kHz and rounded to whole milliseconds, so the test follows the definitions instead of
    // fixing a number.
    const auto cab = vantor::synth::cabForMic (vantor::synth::loadDefinitions(), "4x10-classic",
                                               vantor::synth::pairFromState (vantor::defaultState()).a, 48000.0);
    EXPECT_EQ (picker.panel.formatLine, "48 kHz, 24 bit, " + std::to_string ((long) std::round (cab.lengthMs)) + " ms");

    ASSERT_TRUE (settle (*main));
    EXPECT_FALSE (main->currentIrs().mix.empty());
    EXPECT_FALSE (main->currentIrs().b.empty());
    EXPECT_EQ (picker.panel.response, curveOf (vantor::defaultState()));
    EXPECT_TRUE (picker.panel.reference.empty()); // the first final result has nothing to compare with
    EXPECT_EQ (picker.panel.interaction.size(), 240u);
    // A plain WAV header takes 44 bytes, so anything longer holds sample data too.
    ASSERT_GT (main->currentWav().getSize(), 44u);
    EXPECT_EQ (main->currentWav().toString().substring (0, 4), "RIFF");
}

TEST_F (MainComponentThreaded, TheFormForPicturesAndTestsLeavesNoSettingsFileBehind)
{
    {
        // The component is destroyed at the end of this block, and only then is the temporary
        // folder searched for leftovers.
        const auto main = make();
        ASSERT_NE (main->settingsFile(), nullptr);
        EXPECT_TRUE (testing_support::pathOf (main->settingsFile()->getFile()).string().starts_with (tmp().string()));
        ASSERT_TRUE (settle (*main));
    }
    EXPECT_TRUE (testing_support::namesIn (tmp()).empty());
    // Nor does it write the application's own settings.
    EXPECT_FALSE (std::filesystem::exists (home.home() / ".config/Tallowmere"));
}

// Two final requests in a row: whether the first one had started or not, only the
// second result is shown, and the reference stays the curve shown before them.
TEST_F (MainComponentThreaded, OnlyTheNewestOfTwoFinalRequestsIsShown)
{
    // Without a pause the second request follows at once; 15 ms gives the first one time to start.
    // The pause also shifts the positions, from 0.2 and -0.1 in the first pass to 0.35 and -0.25
    // in the second.
    for (const int pauseMs : { 0, 15 })
    {
        SCOPED_TRACE (pauseMs);
        const auto main = make();
        ASSERT_TRUE (settle (*main));
        // A copy, because the panel's own curve is replaced by the renders that follow.
        const auto before = main->cabinetPicker().panel.response;

        const auto first = movedDefault (0.2 + pauseMs * 0.01);
        const auto second = movedDefault (-0.1 - pauseMs * 0.01);
        main->render (first, false);
        juce::Thread::sleep (pauseMs);
        main->render (second, false);
        ASSERT_TRUE (settle (*main));

        EXPECT_EQ (main->cabinetPicker().panel.response, curveOf (second));
        EXPECT_EQ (main->cabinetPicker().panel.reference, before);
    }
}

TEST_F (MainComponentThreaded, PreviewsRenderShortOnlyWhenMoreThanTheEqChanged)
{
    const auto main = make();
    ASSERT_TRUE (settle (*main));
    const auto wav = main->currentWav();
    const auto& panel = main->cabinetPicker().panel;

    const auto moved = movedDefault (0.1);
    ASSERT_NE (curveOf (moved, vantor::app::shortPoints), curveOf (moved)); // the lengths tell apart
    main->render (moved, true);
    ASSERT_TRUE (settle (*main));
    EXPECT_EQ (panel.response, curveOf (moved, vantor::app::shortPoints));

    // Only the EQ differs from the State just previewed, so the curve expected here is the
    // full-length one although this is a preview too.
    auto equalised = moved;
    equalised.eq.on = true;
    equalised.eq.bells[1].db = 4.0;
    main->render (equalised, true);
    ASSERT_TRUE (settle (*main));
    EXPECT_EQ (panel.response, curveOf (equalised));

    // Previews touch neither the current State nor the download.
    EXPECT_EQ (main->currentState(), vantor::defaultState());
    EXPECT_EQ (main->currentWav(), wav);

    // The same State as a final request: the curve stays, since the last preview already had the
    // full length, but the download is now replaced.
    main->render (equalised, false);
    ASSERT_TRUE (settle (*main));
    EXPECT_EQ (panel.response, curveOf (equalised));
    EXPECT_NE (main->currentWav(), wav);
}

TEST_F (MainComponentThreaded, QuittingWhileARenderRunsReturnsPromptly)
{
    // The pauses vary how far the job has got when the component goes. Nothing is settled first,
    // so the render begun by construction may be pending as well.
    for (const int pauseMs : { 0, 2, 10 })
    {
        auto main = make();
        auto s = vantor::defaultState();
        s.box = "8x10-classic";
        main->render (s, false);
        juce::Thread::sleep (pauseMs);
        testing_support::finishesWithin (std::chrono::seconds (20), "the main component's destructor", [&main] { main.reset(); });
        pumpFor (20); // results posted meanwhile find the component gone
    }
}

TEST_F (MainComponentThreaded, APlaceSearchWithBothMicrophonesOffStartsNothing)
{
    const auto main = make();
    auto silent = vantor::defaultState();
    silent.micA.on = false;
    silent.micB.on = false;
    main->applyState (silent);
    ASSERT_TRUE (settle (*main));
    // Marks are planted by hand so that a search which starts or clears them would be noticed. The
    // cast is needed because the panel is reached as const.
    auto& panel = const_cast<vantor::Panel&> (main->cabinetPicker().panel);
    panel.marksHold = true;
    panel.marks = { { 0.1f, 0.2f, 3.0f } };

    main->findPlace (silent, true);
    // A queued job would make the component busy at once; the 200 ms of pumping below then give a
    // late result the chance to show itself.
    EXPECT_FALSE (main->busy());
    pumpFor (200);
    EXPECT_EQ (main->currentState(), silent);
    EXPECT_TRUE (panel.marksHold);
    EXPECT_EQ (panel.marks.size(), 1u);
}

TEST_F (MainComponentThreaded, TheFoundPlaceMovesMicrophoneBWithItsShift)
{
    const auto main = make();
    ASSERT_TRUE (settle (*main));
    const auto before = main->currentState();

    // With false the search is for microphone B: A must stay as it was, and B keeps its model and
    // angle.
    main->findPlace (before, false);
    // The places are marked while the search runs (and fade after it, at a pace of
    // their own, which a slow sanitizer run can outlast).
    EXPECT_TRUE (pumpUntil ([&main] { return ! main->cabinetPicker().panel.marks.empty(); }));
    ASSERT_TRUE (settle (*main));
    const auto& after = main->currentState();
    EXPECT_EQ (after.micA, before.micA);
    EXPECT_EQ (after.micB.model, before.micB.model);
    EXPECT_EQ (after.micB.angle, before.micB.angle);
    // Which of the four values moves depends on the search, so a difference in at least one of
    // them is enough.
    EXPECT_TRUE (after.micB.x != before.micB.x || after.micB.y != before.micB.y
                 || after.micB.distance != before.micB.distance || after.shift != before.shift);
    EXPECT_FALSE (main->cabinetPicker().panel.marksHold);
    // The new place is the current State's, shown and rendered.
    EXPECT_EQ (main->cabinetPicker().panel.response, curveOf (after));
}

TEST_F (MainComponentThreaded, APlaceFoundForAMicrophoneChangedMeanwhileIsDropped)
{
    const auto main = make();
    ASSERT_TRUE (settle (*main));
    // The model is changed before the message loop runs again, so the search's posted result can
    // only be handled after the change and has to be recognised as outdated.
    main->findPlace (main->currentState(), false);
    auto changed = main->currentState();
    changed.micB.model = "sm57";
    main->applyState (changed);
    ASSERT_TRUE (settle (*main));
    EXPECT_EQ (main->currentState(), changed);
    EXPECT_FALSE (main->cabinetPicker().panel.marksHold);
}

TEST_F (MainComponentThreaded, QuittingDuringAPlaceSearchEndsItAndAppliesNothing)
{
    auto main = make();
    ASSERT_TRUE (settle (*main));
    main->findPlace (main->currentState(), true);
    // Sleeping instead of pumping lets the search run on while anything it posts waits unhandled
    // until the component is gone.
    juce::Thread::sleep (50);
    testing_support::finishesWithin (std::chrono::seconds (20), "the main component's destructor", [&main] { main.reset(); });
    pumpFor (50);
}

// A render that fails (here: a distance that is not a number) posts nothing: the
// IRs, the curves and the download stay those of the last good result, and a later
// request is shown as usual.
TEST_F (MainComponentThreaded, AFailedRenderLeavesThePreviousResultInPlace)
{
    auto broken = vantor::defaultState();
    broken.micA.distance = std::numeric_limits<double>::quiet_NaN();
    vantor::synth::PairRenderer renderer;
    // Shows first that this State does fail to render; otherwise the unchanged results below would
    // prove nothing.
    ASSERT_FALSE (vantor::app::renderState (renderer, broken, vantor::app::fullPoints, {}).has_value());

    const auto main = make();
    ASSERT_TRUE (settle (*main));
    const auto wav = main->currentWav();
    const auto mix = main->currentIrs().mix;
    const auto response = main->cabinetPicker().panel.response;

    // The broken State goes in both ways: as a preview through render, and as a final request
    // through applyState.
    for (const bool preview : { true, false })
    {
        SCOPED_TRACE (preview);
        if (preview)
            main->render (broken, true);
        else
            main->applyState (broken);
        ASSERT_TRUE (settle (*main));
        EXPECT_EQ (main->currentWav(), wav);
        EXPECT_EQ (main->currentIrs().mix, mix);
        EXPECT_EQ (main->cabinetPicker().panel.response, response);
    }

    const auto moved = movedDefault (0.15);
    main->applyState (moved);
    ASSERT_TRUE (settle (*main));
    EXPECT_EQ (main->cabinetPicker().panel.response, curveOf (moved));
    // The reference is the curve of the last good result, so neither failed request in between has
    // taken its place.
    EXPECT_EQ (main->cabinetPicker().panel.reference, response);
}
