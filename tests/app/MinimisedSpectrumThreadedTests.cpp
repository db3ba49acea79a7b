// The live spectrum of a minimised window: not shown, so nothing is tapped, analysed or
// painted; restored, it is back on the next tick. The test sets the window's WM_STATE
// as a window manager does when it minimises and restores a window (Xvfb has none).
#include "EngineDrive.h"
#include "FooterPlay.h"
#include "WindowAround.h"

#include "support/WindowManagerAtoms.h"

using namespace main_testing;

namespace
{
constexpr long normalState = 1, iconicState = 3;

void setWindowManagerState (juce::Component& window, long state)
{
    ASSERT_TRUE (testing_support::setWindowManagerState ((unsigned long) (juce::pointer_sized_uint) window.getPeer()->getNativeHandle(), state));
}

using MinimisedSpectrumThreaded = MainFixture;
}

TEST_F (MinimisedSpectrumThreaded, IsNotWorkedWhileTheWindowIsMinimisedAndIsBackOnRestore)
{
    const auto main = make();
    WindowAround around (*main);
    ASSERT_TRUE (settle (*main));
    auto& device = *deviceType->lastCreated;
    ASSERT_TRUE (pressPlay (*main));
    const auto& panel = main->cabinetPicker().panel;
    auto& engine = main->audioEngine();
    main->timerCallback();
    runDevice (device, 80);
    main->timerCallback();
    ASSERT_TRUE (engine.outputTap()->enabled.load());
    ASSERT_EQ (panel.outputSpectrum.size(), 360u);

    setWindowManagerState (around.window, iconicState);
    main->timerCallback();
    EXPECT_FALSE (engine.outputTap()->enabled.load());
    EXPECT_FALSE (engine.inputTap()->enabled.load());
    EXPECT_TRUE (panel.outputSpectrum.empty());
    EXPECT_TRUE (panel.inputSpectrum.empty());

    // The riff plays on, unanalysed: the taps publish nothing.
    runDevice (device, 80);
    EXPECT_FALSE (engine.outputTap()->buffer->ready.load());
    main->timerCallback();
    EXPECT_TRUE (panel.outputSpectrum.empty());

    setWindowManagerState (around.window, normalState);
    main->timerCallback();
    EXPECT_TRUE (engine.outputTap()->enabled.load());
    EXPECT_EQ (panel.outputSpectrum.size(), 360u);
    EXPECT_EQ (panel.inputSpectrum.size(), 360u);
    ASSERT_TRUE (settle (*main));
}
