#pragma once

// The footer's PLAY pill as the user meets it: the space key, and whether the pill is
// drawn lit, which says the source is heard playing.

#include "app/FooterLayout.h"
#include "app/MainComponent.h"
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
}
