/*
 * Feeds key presses straight into a main component's keyPressed and checks whether the key is
 * reported as taken and what it changed: the State, the playing register, the preset button or the
 * engine's input. A key that is not taken is left to others, so the refused combinations matter as
 * much as the accepted ones. Each test settles its component at the end, so that queued renders
 * are done before it is destroyed. The last test puts the component in a real window instead and
 * waits for the keyboard focus to reach it.
 */
#include "MainComponentFixture.h"

#include "support/JuceFiles.h"

using namespace main_testing;

using KeysThreaded = MainFixture;

namespace
{
// JUCE maps commandModifier to Ctrl on Linux and Windows and to Command on macOS.
constexpr int ctrl = juce::ModifierKeys::commandModifier;
constexpr int shift = juce::ModifierKeys::shiftModifier;
constexpr int alt = juce::ModifierKeys::altModifier;
}

TEST_F (KeysThreaded, UndoAndRedoAreTakenEvenWithNothingToUndo)
{
    const auto main = make();
    ASSERT_TRUE (settle (*main));
    ASSERT_FALSE (main->compareHistory().canUndo());
    // Both letter cases are tried with Ctrl, as a key code can arrive in either. With an empty
    // history the press must be taken and still change nothing.
    for (const auto& k : { key ('z', ctrl), key ('Z', ctrl), key ('z', ctrl | shift), key ('y', ctrl) })
    {
        EXPECT_TRUE (main->keyPressed (k)) << k.getTextDescription();
        EXPECT_EQ (main->currentState(), vantor::defaultState());
    }
    // Not with other modifiers, nor without Ctrl.
    for (const auto& k : { key ('z', ctrl | alt), key ('z'), key ('y', ctrl | shift) })
        EXPECT_FALSE (main->keyPressed (k)) << k.getTextDescription();

    // An edit left alone becomes an undo step, which Ctrl+Z takes back and Ctrl+Y redoes.
    main->applyState (movedDefault (0.4));
    // The message loop does not run here, so these direct calls are the only ticks that pass while
    // the edit is left alone.
    for (int i = 0; i < 14; ++i)
        main->timerCallback();
    ASSERT_TRUE (main->compareHistory().canUndo());
    EXPECT_TRUE (main->keyPressed (key ('z', ctrl)));
    EXPECT_EQ (main->currentState(), vantor::defaultState());
    EXPECT_TRUE (main->keyPressed (key ('y', ctrl)));
    EXPECT_EQ (main->currentState(), movedDefault (0.4));
    ASSERT_TRUE (settle (*main));
}

TEST_F (KeysThreaded, DigitsSelectTheFourRegistersAndNothingElse)
{
    const auto main = make();
    // Digits count from one and registers from zero: '3' selects register 2 and '1' register 0.
    EXPECT_TRUE (main->keyPressed (key ('3')));
    EXPECT_EQ (main->compareHistory().playingRegister(), 2);
    // '5' and '0' lie just outside the range 1 to 4, and a valid digit with Shift or Ctrl is no
    // register key. Register 2 must still be playing afterwards.
    for (const auto& k : { key ('5'), key ('0'), key ('1', shift), key ('1', ctrl) })
        EXPECT_FALSE (main->keyPressed (k)) << k.getTextDescription();
    EXPECT_EQ (main->compareHistory().playingRegister(), 2);
    EXPECT_TRUE (main->keyPressed (key ('1')));
    EXPECT_EQ (main->compareHistory().playingRegister(), 0);
    ASSERT_TRUE (settle (*main));
}

TEST_F (KeysThreaded, ArrowsStepThroughThePresets)
{
    const auto main = make();
    ASSERT_TRUE (settle (*main));
    const auto& slot = main->headerBar().bar.presetSlot.item;
    EXPECT_EQ (slot.getButtonText(), "Default Bass Preset");
    EXPECT_TRUE (main->keyPressed (key (juce::KeyPress::rightKey)));
    const auto next = slot.getButtonText();
    EXPECT_NE (next, "Default Bass Preset");
    // The arrow has to load the preset's State as well, not only change the name on the button.
    EXPECT_NE (main->currentState(), vantor::defaultState());
    EXPECT_TRUE (main->keyPressed (key (juce::KeyPress::leftKey)));
    EXPECT_EQ (slot.getButtonText(), "Default Bass Preset");
    EXPECT_FALSE (main->keyPressed (key (juce::KeyPress::leftKey, shift)));
    ASSERT_TRUE (settle (*main));
}

// Space plays and stops what is there to play; with a riff that does not load and no
// input there is nothing, and the key is left to others.
TEST_F (KeysThreaded, SpaceIsTakenOnlyWithSomethingToPlay)
{
    const auto folder = home.root() / "riffs";
    std::filesystem::create_directories (folder);
    testing_support::writeFile (folder / "cptd.flac", "not a flac file");
    const auto broken = std::make_unique<MainComponent> (false, fakeDevices(), testing_support::fileAt (folder));
    ASSERT_TRUE (broken->hasSamplePlayer());
    ASSERT_FALSE (broken->audioEngine().fileSource());
    ASSERT_FALSE (broken->audioEngine().isLiveInput());
    EXPECT_FALSE (broken->keyPressed (key (juce::KeyPress::spaceKey)));

    // The riff still cannot be loaded, so after this menu choice Space acts on the input: the
    // first press enables it, the second disables it.
    broken->sampleMenuChosen (2000);
    EXPECT_TRUE (broken->keyPressed (key (juce::KeyPress::spaceKey)));
    EXPECT_TRUE (broken->audioEngine().inputEnabled());
    EXPECT_TRUE (broken->keyPressed (key (juce::KeyPress::spaceKey)));
    EXPECT_FALSE (broken->audioEngine().inputEnabled());
    EXPECT_FALSE (broken->keyPressed (key (juce::KeyPress::spaceKey, shift)));
    ASSERT_TRUE (settle (*broken));
}

// A window that becomes active takes the keyboard for itself; the shortcuts must reach
// the component without a click into it first.
TEST_F (KeysThreaded, TheComponentTakesTheKeyboardWhenItsWindowIsFocused)
{
    const auto main = make();
    {
        juce::DocumentWindow window ("Keys", juce::Colours::black, 0);
        window.setContentNonOwned (main.get(), true);
        window.addToDesktop();
        window.setVisible (true);
        window.grabKeyboardFocus();
        // Focus arrives through the message loop, so the test pumps for up to 5 s. The argument
        // false asks for the component itself, not for one of its children.
        EXPECT_TRUE (pumpUntil ([&main] { return main->hasKeyboardFocus (false); }, 5000));
        // The window does not own the component, so it is detached here before the window is
        // destroyed at the end of the block.
        window.clearContentComponent();
    }
    ASSERT_TRUE (settle (*main));
}
