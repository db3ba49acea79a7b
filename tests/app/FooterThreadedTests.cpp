#include "EngineDrive.h"

#include "app/FooterLayout.h"
#include "app/MonitorRule.h"
#include "app/Riffs.h"
#include "panel/Look.h"
#include "support/ImageInk.h"
#include "support/JuceFiles.h"
#include "synth/Catalogue.h"

#include <juce_gui_basics/juce_gui_basics.h>

using namespace main_testing;
using vantor::app::FooterLayout;
using vantor::app::MonitorMode;

namespace
{
juce::MouseEvent clickAt (juce::Component& c, juce::Point<int> p)
{
    const auto now = juce::Time::getCurrentTime();
    const auto at = p.toFloat();
    return { juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f,
             0.0f, 0.0f, 0.0f, &c, &c, now, at, now, 1, false };
}

class FooterThreaded : public MainFixture
{
protected:
    FooterLayout layout (const MainComponent& main) const
    {
        const auto& e = main.audioEngine();
        return FooterLayout (main.getWidth(), main.getHeight(), main.hasSamplePlayer(),
                             e.isLiveInput() && e.inputChannelCount() > 0);
    }

    void clickPill (MainComponent& main, int pill)
    {
        main.mouseDown (clickAt (main, layout (main).pills[(size_t) pill].getCentre()));
    }

    static MonitorMode mode (const MainComponent& main)
    {
        return vantor::app::monitorMode (main.leavesOutA(), main.leavesOutB(), main.currentIrs());
    }

    // The footer strip as painted.
    static juce::Image footer (MainComponent& main)
    {
        auto image = testing_support::clearImage (main.getWidth(), main.getHeight());
        juce::Graphics g (image);
        main.paint (g);
        return image.getClippedImage (juce::Rectangle<int> (0, main.getHeight() - 34, main.getWidth(), 34));
    }

    static bool has (const juce::Image& strip, juce::Rectangle<int> area, juce::Colour colour)
    {
        return testing_support::hasColour (strip.getClippedImage (area.translated (0, -(530 - 34))), colour);
    }

    // The brightest pixel of an area of the strip: dimmed pills are darker.
    static int brightest (const juce::Image& strip, juce::Rectangle<int> area)
    {
        int best = 0;
        const auto part = strip.getClippedImage (area.translated (0, -(530 - 34)));
        for (int y = 0; y < part.getHeight(); ++y)
            for (int x = 0; x < part.getWidth(); ++x)
            {
                const auto c = part.getPixelAt (x, y);
                best = std::max (best, c.getRed() + c.getGreen() + c.getBlue());
            }
        return best;
    }
};
}

TEST_F (FooterThreaded, PillClicksChooseTheMonitorModeAndWithoutMicrophoneBOnlyTheBypassWorks)
{
    const auto main = make();
    ASSERT_TRUE (settle (*main));
    ASSERT_FALSE (main->currentIrs().b.empty());

    struct Step
    {
        int pill;
        MonitorMode mode;
    };
    for (const auto& s : { Step { 0, MonitorMode::onlyB }, Step { 1, MonitorMode::bypass }, Step { 0, MonitorMode::onlyA },
                           Step { 2, MonitorMode::bypass }, Step { 2, MonitorMode::mix } })
    {
        clickPill (*main, s.pill);
        EXPECT_EQ (mode (*main), s.mode) << s.pill;
    }

    auto single = vantor::defaultState();
    single.micB.on = false;
    main->applyState (single);
    ASSERT_TRUE (settle (*main));
    ASSERT_TRUE (main->currentIrs().b.empty());
    clickPill (*main, 0);
    clickPill (*main, 1);
    EXPECT_FALSE (main->leavesOutA() || main->leavesOutB());
    clickPill (*main, 2);
    EXPECT_EQ (mode (*main), MonitorMode::bypass);
    clickPill (*main, 2);
    EXPECT_EQ (mode (*main), MonitorMode::mix);

    // The gaps between the pills and the caption answer nothing.
    const auto f = layout (*main);
    main->mouseDown (clickAt (*main, { f.pills[0].getRight() + 1, f.pills[0].getCentreY() }));
    main->mouseDown (clickAt (*main, f.caption.getCentre()));
    EXPECT_EQ (mode (*main), MonitorMode::mix);
}

// What a pill leaves out is what the engine stops playing: the riff is heard through
// the mix, microphone A alone, B alone, or dry.
TEST_F (FooterThreaded, TheEngineIsHeardThroughTheIrThePillsChoose)
{
    const auto main = make();
    ASSERT_TRUE (settle (*main));
    auto& device = *deviceType->lastCreated;
    settleEngine (device);
    const auto irs = main->currentIrs();

    ASSERT_TRUE (main->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    std::vector<float> y;
    const auto play = [&] {
        for (int i = 0; i < 12; ++i)
        {
            pumpFor (10);
            const auto more = runDevice (device, 12);
            y.insert (y.end(), more.begin(), more.end());
        }
    };
    play();

    const std::vector<float> dry { 1.0f };
    struct Step
    {
        int pill; // -1: none clicked
        const std::vector<float>* heard;
    };
    for (const auto& s : { Step { -1, &irs.mix }, Step { 0, &irs.b }, Step { 0, &irs.mix }, Step { 1, &irs.a },
                           Step { 2, &dry } })
    {
        SCOPED_TRACE (s.pill);
        if (s.pill >= 0)
            clickPill (*main, s.pill);
        play();
        const auto x = riffAtDeviceRate (vantor::app::riffFile (0), device.rate, (int) y.size());
        const int n = 512, from = (int) y.size() - n;
        const double fit = misfit (y, x, *s.heard, from, n);
        EXPECT_LT (fit, 1e-4);
        for (const auto* other : { &irs.mix, &irs.a, &irs.b, &dry })
        {
            if (other != s.heard)
            {
                EXPECT_GT (misfit (y, x, *other, from, n), 100 * fit);
            }
        }
    }
}

TEST_F (FooterThreaded, TheMeterFallsBy0Point85PerTickAndANewLargerPeakTakesOver)
{
    const auto main = make();
    main->sampleMenuChosen (2000);
    pumpFor (50); // the device change selects the remembered input channel
    ASSERT_TRUE (main->audioEngine().isLiveInput());
    ASSERT_GT (main->audioEngine().inputChannelCount(), 0);
    auto& device = *deviceType->lastCreated;

    runDevice (device, 1, 1.0f);
    main->timerCallback();
    EXPECT_FLOAT_EQ (main->meterLevel (0), 1.0f);
    main->timerCallback();
    EXPECT_FLOAT_EQ (main->meterLevel (0), 0.85f);
    main->timerCallback();
    EXPECT_FLOAT_EQ (main->meterLevel (0), 0.85f * 0.85f);
    runDevice (device, 1, 0.9f);
    main->timerCallback();
    EXPECT_FLOAT_EQ (main->meterLevel (0), 0.9f);
    runDevice (device, 1, 0.1f);
    main->timerCallback();
    EXPECT_FLOAT_EQ (main->meterLevel (0), 0.9f * 0.85f);

    // Off the live input the meters keep their last values.
    main->sampleMenuChosen (1);
    runDevice (*deviceType->lastCreated, 1, 1.0f);
    main->timerCallback();
    EXPECT_FLOAT_EQ (main->meterLevel (0), 0.9f * 0.85f);
    ASSERT_TRUE (settle (*main));
}

TEST_F (FooterThreaded, ClicksOnTheSourceControlsPlayAndStop)
{
    const auto main = make();
    const auto f = layout (*main);
    main->mouseDown (clickAt (*main, f.play.getCentre()));
    EXPECT_TRUE (main->audioEngine().filePlaying());
    main->mouseDown (clickAt (*main, f.play.getCentre()));
    EXPECT_FALSE (main->audioEngine().filePlaying());
    ASSERT_TRUE (settle (*main));
}

// The footer in its states, stacked into one picture to look at.
TEST_F (FooterThreaded, PaintsItsStates)
{
    juce::Image sheet (juce::Image::ARGB, 960, 34 * 5, true);
    juce::Graphics out (sheet);
    int row = 0;
    const auto add = [&] (const juce::Image& strip) { out.drawImageAt (strip, 0, 34 * row++); };

    const auto& l = vantor::look();
    {
        // A riff loaded and stopped, nothing left out; then playing with A left out.
        const auto main = make();
        ASSERT_TRUE (settle (*main));
        const auto f = layout (*main);
        auto strip = footer (*main);
        add (strip);
        for (const auto& pill : f.pills)
            EXPECT_FALSE (has (strip, pill, l.orange));

        main->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey));
        clickPill (*main, 0);
        strip = footer (*main);
        add (strip);
        EXPECT_TRUE (has (strip, f.pills[0], l.orange));
        EXPECT_FALSE (has (strip, f.pills[1], l.orange));
        EXPECT_TRUE (has (strip, f.play, l.orange)); // STOP is lit while playing

        // Microphone B off: A and B are dimmed, the bypass lights A+B.
        auto single = vantor::defaultState();
        single.micB.on = false;
        main->applyState (single);
        ASSERT_TRUE (settle (*main));
        clickPill (*main, 2);
        strip = footer (*main);
        add (strip);
        EXPECT_FALSE (has (strip, f.pills[0], l.orange));
        EXPECT_TRUE (has (strip, f.pills[2], l.orange));
        EXPECT_LT (brightest (strip, f.pills[1]), brightest (strip, f.audio));

        // The live input with a hot signal: the input box and its meter in orange,
        // then a quieter one in violet.
        main->sampleMenuChosen (2000);
        pumpFor (50);
        runDevice (*deviceType->lastCreated, 1, 0.95f);
        main->timerCallback();
        const auto g = layout (*main);
        ASSERT_FALSE (g.inputBox.isEmpty());
        strip = footer (*main);
        add (strip);
        EXPECT_TRUE (has (strip, g.inputBox, l.orange));
        for (int i = 0; i < 20; ++i)
            main->timerCallback();
        EXPECT_TRUE (has (footer (*main), g.inputBox, l.violet));
        EXPECT_FALSE (has (footer (*main), g.inputBox, l.orange));
    }
    {
        // No riffs: only the input's name, and no input yet.
        const auto main = std::make_unique<MainComponent> (false, fakeDevices(), testing_support::fileAt (home.root() / "none"));
        const auto f = layout (*main);
        const auto strip = footer (*main);
        add (strip);
        EXPECT_TRUE (f.open.isEmpty());
        EXPECT_TRUE (has (strip, f.audio, l.dark));
        ASSERT_TRUE (settle (*main));
    }
    EXPECT_TRUE (testing_support::writeScreenshot (sheet, "footer-states.png"));
}
