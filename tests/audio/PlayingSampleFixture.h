#pragma once

// An engine that plays an honest, loud file through a fake device, for tests that then
// offer it hostile ones.

#include "SampleFileBytes.h"
#include "audio/Engine.h"
#include "audio/FakeDevice.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <string>
#include <vector>

// Loads an honest, loud file and keeps it playing through a fake device with a
// pass-through impulse.
class PlayingSample : public ::testing::Test
{
protected:
    PlayingSample()
    {
        engine.deviceManager.addAudioDeviceType (std::make_unique<testing_support::FakeDeviceType>());
        engine.audioDeviceAboutToStart (&device);
        std::vector<float> delta (64, 0.0f);
        delta[0] = 1.0f;
        engine.setImpulse (delta, 48000.0, 1.0f);
        write ("playing.wav", sample_bytes::wav16 (4800, 1, 48000));
        EXPECT_TRUE (engine.loadFile (file ("playing.wav"), "Playing"));
        source = engine.readerSource.get();
        engine.setPlaying (true);
        level = playedLevel();
    }

    juce::File file (const std::string& name) const { return juce::File ((home.root() / name).string()); }
    void write (const std::string& name, const std::string& bytes) const { testing_support::writeFile (home.root() / name, bytes); }

    // The level the device hears once the impulse has faded in.
    float playedLevel()
    {
        std::vector<float> a (256), b (256);
        float* outs[] = { a.data(), b.data() };
        for (int block = 0; block < 20; ++block)
            engine.audioDeviceIOCallbackWithContext (nullptr, 0, outs, 2, 256, {});
        return a.back();
    }

    // The refused file left the playing one as it was.
    void expectStillPlaying()
    {
        EXPECT_EQ (engine.readerSource.get(), source);
        EXPECT_EQ (engine.sampleTitle, "Playing");
        EXPECT_FALSE (engine.isLiveInput());
        EXPECT_TRUE (engine.filePlaying());
        EXPECT_NEAR (playedLevel(), level, 1e-4);
    }

    // The file loads (titled "Loaded") and is heard at that level; false when it did
    // not load.
    bool expectPlays (const std::string& name, float expectedLevel, float tolerance)
    {
        SCOPED_TRACE (name);
        if (! engine.loadFile (file (name), "Loaded"))
        {
            ADD_FAILURE() << "refused";
            return false;
        }
        EXPECT_EQ (engine.sampleTitle, "Loaded");
        engine.setPlaying (true);
        EXPECT_NEAR (playedLevel(), expectedLevel, tolerance);
        return true;
    }

    void expectRefused (const std::string& name, const std::string& bytes)
    {
        SCOPED_TRACE (name);
        write (name, bytes);
        if (engine.loadFile (file (name)))
        {
            // Playing an accepted one could hang the reader: the honest file goes back.
            ADD_FAILURE() << "accepted";
            engine.loadFile (file ("playing.wav"), "Playing");
            source = engine.readerSource.get();
            engine.setPlaying (true);
            return;
        }
        expectStillPlaying();
    }

    juce::ScopedJuceInitialiser_GUI gui;
    testing_support::TempHome home;
    testing_support::FakeDevice device { 48000.0, 256 };
    vantor::app::Engine engine;
    juce::AudioFormatReaderSource* source = nullptr;
    float level = 0.0f;
};
