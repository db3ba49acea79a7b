#pragma once

// The footer's PLAY pill as the user meets it: the space key, whether the pill is drawn
// lit, which says the source is heard playing, and what it says of a lost output.

#include "MainComponentFixture.h"

#include "app/FooterLayout.h"
#include "panel/Look.h"
#include "support/ImageInk.h"

namespace main_testing
{
inline bool pressPlay (vantor::app::MainComponent& main)
{
    return main.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey));
}

// The PLAY pill is drawn lit (orange).
inline bool playShownLit (vantor::app::MainComponent& main)
{
    auto image = testing_support::clearImage (main.getWidth(), main.getHeight());
    juce::Graphics g (image);
    main.paint (g);
    const vantor::app::FooterLayout f (main.getWidth(), main.getHeight(), true, false);
    return testing_support::hasColour (image.getClippedImage (f.play), vantor::look().orange);
}

// An output that stopped, as the footer shows it: once the engine has none, PLAY is
// dimmed and, pressed, says in the alert that the named device stopped; the source
// keeps its play state.
inline void expectShownLost (vantor::app::MainComponent& main, const juce::String& device)
{
    auto& engine = main.audioEngine();
    ASSERT_TRUE (pumpUntil ([&] { return ! engine.hasOutput(); }, deviceLimitMs));
    EXPECT_FALSE (playShownLit (main));
    ASSERT_TRUE (pressPlay (main));
    const auto alert = takeAlert();
    ASSERT_TRUE (alert.has_value());
    EXPECT_EQ (alert->first, "No audio output");
    EXPECT_TRUE (alert->second.contains (device + " stopped")) << alert->second;
    EXPECT_TRUE (engine.filePlaying()) << "the source is still meant to play";
}
}
