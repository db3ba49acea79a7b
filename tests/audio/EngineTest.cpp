/*
 * Drives the engine one audio callback at a time, without sound hardware, and compares what comes
 * out sample by sample with values worked out by hand. A fake device supplies the rate, the block
 * size and the active inputs, and a small feeder cuts a signal into blocks and gathers the first
 * output. Most cases select the live input, start the engine, hand over an impulse and then run
 * enough samples for the 50 ms crossfade or the 20 ms bypass ramp to end. Sample files are written
 * into a folder that is deleted with the test. The last test moves the callback to a second thread
 * while the main one keeps changing settings.
 */
#include "audio/Engine.h"
#include "audio/FakeDevice.h"
#include "support/AllocationCounter.h"
#include "support/NoiseSignal.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

using testing_support::FakeDevice;
using testing_support::FakeDeviceType;
using vantor::app::AnalysisTap;
using vantor::app::Engine;

namespace
{
// Noise at half of full scale.
std::vector<float> halfNoise (int n, unsigned seed)
{
    return testing_support::noise (n, seed, 0.5f);
}

// Convolving with this delays a signal by `at` samples and leaves its level alone, so the expected
// output can be written down directly. `at` must lie below `length`.
std::vector<float> delta (int length, int at)
{
    std::vector<float> ir ((size_t) length, 0.0f);
    ir[(size_t) at] = 1.0f;
    return ir;
}

// The new slot's weight in the convolver's smoothstep crossfade of L samples.
double smoothstep (int k, int length)
{
    // Dividing by length - 1 puts the weight at exactly 1 on the last sample: for 2400 samples, k
    // = 0 gives 0 and k = 2399 gives 1. A length of 1 would divide by zero, so k itself is taken
    // there.
    const double t = length >= 2 ? (double) k / (length - 1) : (double) k;
    return t * t * (3.0 - 2.0 * t);
}

// Feeds blocks to the engine as a device does: two outputs, the given inputs.
struct Drive
{
    Engine& engine;
    // At most 2, as run() builds just two input pointers; the second one points at silence.
    int numInputs = 2;

    // Returns output 0; checks that output 1 carries the same signal.
    std::vector<float> run (const std::vector<float>& input, int block)
    {
        const int total = (int) input.size();
        // `out` keeps the whole signal, while `other` and `silent` are one block long and used
        // again for each block.
        std::vector<float> out ((size_t) total), other ((size_t) block), silent ((size_t) block, 0.0f);
        for (int offset = 0; offset < total; offset += block)
        {
            // The last block is cut to what is left: 1000 samples in blocks of 256 end with one of
            // 232.
            const int n = std::min (block, total - offset);
            const float* ins[] = { input.data() + offset, silent.data() };
            float* outs[] = { out.data() + offset, other.data() };
            engine.audioDeviceIOCallbackWithContext (ins, numInputs, outs, 2, n, {});
            for (int k = 0; k < n; ++k)
                EXPECT_EQ (other[(size_t) k], out[(size_t) (offset + k)]);
        }
        return out;
    }

    // With a constant input the output settles at the level times the sum of the impulse response,
    // so a gain can be read straight from a sample.
    std::vector<float> run (float level, int samples, int block)
    {
        return run (std::vector<float> ((size_t) samples, level), block);
    }
};

// A folder of this test's own: tests run in parallel processes, and a name that is
// merely free when looked at can be taken, and deleted, by another one.
struct TempFolder
{
    juce::File folder { madeFolder() };
    ~TempFolder() { folder.deleteRecursively(); }

    static juce::File madeFolder()
    {
        // mkdtemp replaces the six X in place and creates the folder in the same step, so the name
        // is held in a string that can be written to and no other process can take it in between.
        std::string pattern = (std::filesystem::temp_directory_path() / "engine-test-XXXXXX").string();
        // Going on would leave the destructor deleting a folder that this process did not make.
        if (::mkdtemp (pattern.data()) == nullptr)
            std::abort();
        return juce::File (juce::String (pattern));
    }
};

// Writes a sample file with the given channels (equal lengths) through the
// framework's own writers.
juce::File writeSample (const juce::File& file, const std::vector<std::vector<float>>& channels, double rate,
                        bool flac = false)
{
    std::unique_ptr<juce::AudioFormat> format;
    if (flac)
        format = std::make_unique<juce::FlacAudioFormat>();
    else
        format = std::make_unique<juce::WavAudioFormat>();
    // FileOutputStream appends to a file that already exists, so an old one has to go first.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format->createWriterFor (stream.get(), rate, (unsigned) channels.size(), 24, {}, 0));
    // The writer owns the stream only once it has been created. Until this check has passed, the
    // unique_ptr must keep the stream, or a refused format would leak it.
    if (writer == nullptr)
        return {};
    stream.release();
    std::vector<const float*> pointers;
    for (auto& c : channels)
        pointers.push_back (c.data());
    // The length comes from the first channel, so there must be at least one. The file is complete
    // when the function returns, because the writer is destroyed there and finishes the header.
    writer->writeFromFloatArrays (pointers.data(), (int) channels.size(), (int) channels[0].size());
    return file;
}

class EngineTest : public ::testing::Test
{
protected:
    EngineTest()
    {
        // Registered before anything scans, so no test reaches ALSA or JACK.
        engine.deviceManager.addAudioDeviceType (std::make_unique<FakeDeviceType>());
    }

    // Live input, heard, from device channel 0.
    void startLive (FakeDevice& device)
    {
        engine.selectLiveInput();
        engine.audioDeviceAboutToStart (&device);
    }

    // Declared first, so the framework's message manager exists before the engine and its device
    // manager and outlives them both.
    juce::ScopedJuceInitialiser_GUI gui;
    Engine engine;
    Drive drive { engine };
};
}

TEST_F (EngineTest, BeforeStartPassesNothingAndOnlyStoresTheImpulse)
{
    engine.setImpulse (delta (64, 0), 48000.0, 1.0f);
    EXPECT_FALSE (engine.commitPending());
    EXPECT_FALSE (engine.isPrepared());

    // No start yet: no block size is known, so the block is silent.
    engine.selectLiveInput();
    for (float v : drive.run (0.5f, 64, 64))
        ASSERT_EQ (v, 0.0f);

    FakeDevice device (48000.0, 64);
    engine.audioDeviceAboutToStart (&device);
    EXPECT_TRUE (engine.isPrepared());
    // 4800 samples are 100 ms, twice the crossfade, so the last sample shows the stored impulse at
    // its full gain of 1.
    const auto out = drive.run (0.5f, 4800, 64);
    EXPECT_NEAR (out.back(), 0.5f, 1e-5);
    // True here means that no exchange is left waiting; before the start the same call gave false
    // because the engine was not prepared.
    EXPECT_TRUE (engine.commitPending());
}

TEST_F (EngineTest, PreparedWithoutImpulseIsSilent)
{
    FakeDevice device (48000.0, 128);
    startLive (device);
    EXPECT_TRUE (engine.commitPending()); // nothing pending
    for (float v : drive.run (0.5f, 4096, 128))
        ASSERT_EQ (v, 0.0f);
}

TEST_F (EngineTest, EveryStartFadesTheStoredImpulseIn)
{
    // Set once, ahead of both starts: each pass of the loop must bring it back from the engine's
    // stored copy, resampled where the rates differ.
    engine.setImpulse (delta (256, 0), 48000.0, 1.0f);
    for (double rate : { 48000.0, 44100.0 })
    {
        SCOPED_TRACE (rate);
        FakeDevice device (rate, 64);
        startLive (device);
        // 2400 samples at 48 kHz and 2205 at 44.1 kHz; the 640 samples run beyond that show the
        // settled level.
        const int length = (int) std::lround (0.05 * rate);
        const auto out = drive.run (0.5f, length + 640, 64);
        // At 44.1 kHz the resampled impulse is a short sinc whose sum is near, not at, 1.
        const double settled = out.back();
        EXPECT_NEAR (settled, 0.5, 0.01);
        for (int k = 0; k < (int) out.size(); ++k)
        {
            // Nothing was heard before the start, so the old side of the crossfade adds nothing
            // and the output is the settled level times the new side's weight.
            const double expected = settled * (k < length ? smoothstep (k, length) : 1.0);
            ASSERT_NEAR (out[(size_t) k], expected, 1e-5) << k;
        }
        engine.audioDeviceStopped();
        EXPECT_FALSE (engine.commitPending());
    }
}

TEST_F (EngineTest, ExchangePlaysEachImpulseAtItsOwnGain)
{
    FakeDevice device (48000.0, 64);
    startLive (device);
    engine.setImpulse (delta (64, 0), 48000.0, 1.0f);
    // 50 blocks of 64 are 3200 samples, more than the 2400 of the crossfade. Feeding zeros also
    // leaves no old input behind that the delayed impulse could pick up.
    drive.run (0.0f, 64 * 50, 64); // past the first exchange

    // A louder, delayed impulse: during the crossfade the old one must keep its
    // gain of 1 and the new one fade in at its gain of 2.
    engine.setImpulse (delta (64, 3), 48000.0, 2.0f);
    const int length = 2400;
    const auto x = halfNoise (length + 1000, 7);
    const auto out = drive.run (x, 64);
    for (int t = 0; t < (int) x.size(); ++t)
    {
        const double w = t < length ? smoothstep (t, length) : 1.0;
        const double delayed = t >= 3 ? x[(size_t) t - 3] : 0.0;
        // Halfway through, the sum is about 0.5 * x[t] + 1.0 * x[t - 3]. If one gain served both
        // impulses, the old one would jump to 2 as soon as the exchange began.
        ASSERT_NEAR (out[(size_t) t], (1.0 - w) * x[(size_t) t] + w * 2.0 * delayed, 1e-5) << t;
    }
}

TEST_F (EngineTest, BypassRampsLinearlyOverTwentyMilliseconds)
{
    FakeDevice device (48000.0, 64);
    startLive (device);
    // A gain of 0.25 sets the processed level well apart from the dry level of 1, so both ends of
    // the ramp can be told apart.
    engine.setImpulse (delta (64, 0), 48000.0, 0.25f);
    drive.run (1.0f, 64 * 50, 64);

    auto samplesToReach = [] (const std::vector<float>& out, float value)
    {
        // Counts the samples up to and including the first that equals the value exactly. A ramp
        // that merely came close to its end would give -1 and fail.
        for (size_t k = 0; k < out.size(); ++k)
            if (out[k] == value)
                return (int) k + 1;
        return -1;
    };

    engine.setBypass (true);
    const auto on = drive.run (1.0f, 1280, 64);
    // 20 ms at 48 kHz are 960 samples.
    EXPECT_NEAR (samplesToReach (on, 1.0f), 960, 1);
    // Index 479 is the 480th sample, half of the ramp: 0.25 + 0.75 * 0.5 = 0.625.
    EXPECT_NEAR (on[479], 0.25f + 0.75f * 0.5f, 1e-3); // linear: halfway after 10 ms

    engine.setBypass (false);
    const auto off = drive.run (1.0f, 1280, 64);
    EXPECT_NEAR (samplesToReach (off, 0.25f), 960, 1);
}

TEST_F (EngineTest, RefusedGainOrSampleChangesNothing)
{
    FakeDevice device (48000.0, 64);
    startLive (device);
    engine.setImpulse (delta (64, 0), 48000.0, 0.5f);
    drive.run (1.0f, 64 * 50, 64);

    // The impulse itself is valid in these two calls, so the gain alone must be enough to have it
    // refused. The third call turns this round, with a good gain and one infinite sample.
    engine.setImpulse (delta (64, 0), 48000.0, std::numeric_limits<float>::quiet_NaN());
    engine.setImpulse (delta (64, 0), 48000.0, std::numeric_limits<float>::infinity());
    auto bad = delta (64, 0);
    bad[5] = std::numeric_limits<float>::infinity();
    engine.setImpulse (std::move (bad), 48000.0, 1.0f);

    // 3000 samples outlast a full crossfade, so an impulse wrongly taken in would have shown
    // itself by the end.
    for (float v : drive.run (1.0f, 3000, 64))
        ASSERT_NEAR (v, 0.5f, 1e-5);

    // The stored impulse is still the good one: a restart brings it back.
    engine.audioDeviceStopped();
    engine.audioDeviceAboutToStart (&device);
    EXPECT_NEAR (drive.run (1.0f, 3000, 64).back(), 0.5f, 1e-5);
}

TEST_F (EngineTest, LongerBlockIsProcessedInPieces)
{
    // A quarter of a second, 12000 samples, so the comparison covers the fade-in as well as the
    // settled part.
    const auto x = halfNoise (48000 / 4, 11);
    std::vector<float> reference;
    {
        Engine other;
        other.selectLiveInput();
        other.setImpulse (halfNoise (3000, 3), 48000.0, 1.0f);
        FakeDevice device (48000.0, 256);
        other.audioDeviceAboutToStart (&device);
        Drive d { other };
        reference = d.run (x, 256);
    }

    engine.setImpulse (halfNoise (3000, 3), 48000.0, 1.0f);
    FakeDevice device (48000.0, 256);
    startLive (device);
    // Each block of 1000 is longer than the 256 prepared for. The fade and the convolution must
    // still advance by samples, not by callbacks, to match the reference.
    const auto out = drive.run (x, 1000); // the server grew its period
    for (size_t k = 0; k < x.size(); ++k)
        ASSERT_NEAR (out[k], reference[k], 1e-5) << k;
}

TEST_F (EngineTest, RateOutsideRangePassesThroughUnprocessed)
{
    // Delay and doubling would both be plain to see, so the exact equality below shows that the
    // convolver was left out altogether.
    engine.setImpulse (delta (64, 5), 48000.0, 2.0f);
    for (double rate : { 3000001.0, 0.0, -48000.0 })
    {
        SCOPED_TRACE (rate);
        FakeDevice device (rate, 64);
        startLive (device);
        EXPECT_FALSE (engine.isPrepared());
        EXPECT_FALSE (engine.commitPending());
        const auto x = halfNoise (640, 5);
        EXPECT_EQ (drive.run (x, 64), x);
    }
}

TEST_F (EngineTest, LiveInputSwitchedOffIsSilentWhileMetersMove)
{
    FakeDevice device (48000.0, 64);
    startLive (device);
    engine.setPlaying (false);
    EXPECT_TRUE (engine.isLiveInput());
    EXPECT_FALSE (engine.inputEnabled());

    auto x = halfNoise (640, 1);
    // Larger than the noise, which stays within 0.5, and negative, so the peak of 0.9 shows that
    // the meter takes absolute values.
    x[100] = -0.9f;
    for (float v : drive.run (x, 64))
        ASSERT_EQ (v, 0.0f);
    // The meter reads the input ahead of the switch that silences it.
    EXPECT_FLOAT_EQ (engine.router.takePeak (0), 0.9f);
}

TEST_F (EngineTest, TapsCarryTheDryAndProcessedSignals)
{
    FakeDevice device (48000.0, 64);
    startLive (device);
    engine.setImpulse (delta (64, 0), 48000.0, 0.5f);
    // Both taps are switched on before the first block, so their rings begin at sample 0 and can
    // be compared with the signals index by index.
    engine.outputTap()->enabled = true;
    engine.inputTap()->enabled = true;

    // 20000 samples fill the ring of 16384 after 256 blocks of 64 and end before it could fill a
    // second time, so the snapshot read below is the first one.
    const auto x = halfNoise (20000, 4);
    const auto out = drive.run (x, 64);
    std::vector<float> in (AnalysisTap::size), processed (AnalysisTap::size);
    ASSERT_TRUE (engine.inputTap()->read (in.data()));
    ASSERT_TRUE (engine.outputTap()->read (processed.data()));
    // Both published in the block that completed the ring: samples 0 to 16383.
    for (int i = 0; i < AnalysisTap::size; ++i)
    {
        // Exact equality: the tap must hold the input as it arrived, before any gain or
        // convolution.
        ASSERT_EQ (in[(size_t) i], x[(size_t) i]);
        ASSERT_EQ (processed[(size_t) i], out[(size_t) i]);
    }
}

TEST_F (EngineTest, StereoFileIsHeardAsItsAverageAndLoops)
{
    TempFolder temp;
    // Not a multiple of the block size of 256, so the end of the file falls inside a block and the
    // loop has to join up there.
    const int frames = 1000;
    const auto file = writeSample (temp.folder.getChildFile ("Slow Riff.wav"),
                                   { std::vector<float> (frames, 0.5f), std::vector<float> (frames, 0.25f) }, 48000.0);
    ASSERT_TRUE (engine.loadFile (file));
    EXPECT_EQ (engine.sampleTitle, "Slow Riff");
    EXPECT_TRUE (engine.fileSource());
    EXPECT_FALSE (engine.isLiveInput());

    // Not started: file mode is silent.
    FakeDevice device (48000.0, 256);
    engine.audioDeviceAboutToStart (&device);
    engine.setImpulse (delta (64, 0), 48000.0, 1.0f);
    // These 2560 silent samples also carry the impulse's crossfade of 2400 to its end, so the
    // playback below is measured at a settled gain.
    for (float v : drive.run (0.0f, 2560, 256))
        ASSERT_EQ (v, 0.0f);

    engine.setPlaying (true);
    EXPECT_TRUE (engine.filePlaying());
    // Eight passes through the file. The average of the channels is (0.5 + 0.25) / 2 = 0.375, and
    // a gap or a click at a loop point would break the constant.
    const auto out = drive.run (0.0f, 8 * frames, 256);
    for (int k = 16; k < (int) out.size(); ++k)
        ASSERT_NEAR (out[(size_t) k], 0.375f, 1e-4) << k;

    // Loading again stops the playback that was running, and a title that is given takes the place
    // of the file name.
    ASSERT_TRUE (engine.loadFile (file, "Given Title"));
    EXPECT_EQ (engine.sampleTitle, "Given Title");
    EXPECT_FALSE (engine.filePlaying());
}

TEST_F (EngineTest, NonFiniteSamplesNeverReachTheDevice)
{
    // A float file may hold NaN and infinity; a device may deliver them.
    TempFolder temp;
    auto samples = halfNoise (2000, 5);
    samples[100] = std::numeric_limits<float>::quiet_NaN();
    samples[700] = std::numeric_limits<float>::infinity();
    // Finite, but close to the largest float of about 3.4e38, so sums inside the convolution can
    // overflow even though the input passes a check for finite values.
    samples[900] = 3.0e38f;
    const auto file = temp.folder.getChildFile ("odd.wav");
    {
        auto stream = std::make_unique<juce::FileOutputStream> (file);
        // 32 bits make this a float file; integer samples could not hold NaN or infinity.
        std::unique_ptr<juce::AudioFormatWriter> writer (
            juce::WavAudioFormat().createWriterFor (stream.get(), 48000.0, 1, 32, {}, 0));
        ASSERT_NE (writer, nullptr);
        // The writer now owns the stream, and the end of this block destroys it, so the file is
        // complete before it is loaded.
        stream.release();
        const float* channels[] = { samples.data() };
        writer->writeFromFloatArrays (channels, 1, (int) samples.size());
    }

    FakeDevice device (48000.0, 256);
    startLive (device);
    engine.setImpulse (halfNoise (4000, 1), 48000.0, 1.0f);
    for (float v : drive.run (samples, 256))
        ASSERT_TRUE (std::isfinite (v));

    ASSERT_TRUE (engine.loadFile (file));
    engine.setPlaying (true);
    // 48000 samples play the 2000 of the file 24 times, so the bad values come round again and
    // again while the convolver still holds earlier input.
    for (float v : drive.run (0.0f, 48000, 256))
        ASSERT_TRUE (std::isfinite (v));
}

TEST_F (EngineTest, UnreadableFileKeepsThePreviousSource)
{
    TempFolder temp;
    const auto good = writeSample (temp.folder.getChildFile ("good.wav"), { halfNoise (4800, 2) }, 48000.0);
    const auto goodFlac = writeSample (temp.folder.getChildFile ("good.flac"), { halfNoise (4800, 3) }, 44100.0, true);
    // Shows that an intact FLAC file loads, so the refusal of the shortened copy below is due to
    // the cut and not to the format.
    ASSERT_TRUE (engine.loadFile (goodFlac));
    ASSERT_TRUE (engine.loadFile (good, "Keep"));
    // Kept for its address alone: a refused load must leave this very object in place, not an
    // equal one built anew.
    auto* source = engine.readerSource.get();
    // The file stays loaded while the live input is chosen, so a refused load can be caught
    // changing either of them.
    engine.selectLiveInput();

    // A header cut short, a data chunk cut short, and bytes that are no audio at all.
    juce::MemoryBlock bytes;
    good.loadFileAsData (bytes);
    const auto headerOnly = temp.folder.getChildFile ("header.wav");
    // 20 bytes hold the 12-byte RIFF header and one 8-byte chunk header, and no sample at all.
    headerOnly.replaceWithData (bytes.getData(), 20);
    const auto cut = temp.folder.getChildFile ("cut.wav");
    // The header is whole but announces more sample data than the file holds.
    cut.replaceWithData (bytes.getData(), bytes.getSize() / 2);
    const auto junk = temp.folder.getChildFile ("junk.wav");
    junk.replaceWithText ("this is not a sound file at all, just some text");
    const auto missing = temp.folder.getChildFile ("missing.wav");
    juce::MemoryBlock flacBytes;
    goodFlac.loadFileAsData (flacBytes);
    const auto cutFlac = temp.folder.getChildFile ("cut.flac");
    // The stream starts out valid and breaks off later, so a look at the header alone would accept
    // it.
    cutFlac.replaceWithData (flacBytes.getData(), flacBytes.getSize() * 2 / 3);

    for (const auto& file : { headerOnly, cut, junk, missing, cutFlac })
    {
        SCOPED_TRACE (file.getFileName());
        EXPECT_FALSE (engine.loadFile (file));
        EXPECT_EQ (engine.readerSource.get(), source);
        EXPECT_EQ (engine.sampleTitle, "Keep");
        EXPECT_TRUE (engine.isLiveInput());
        EXPECT_TRUE (engine.inputEnabled());
    }
}

TEST_F (EngineTest, CallbackAllocatesNothing)
{
    if (! testing_support::AllocationCounter::available())
        GTEST_SKIP() << "allocator owned by the sanitizer";

    FakeDevice device (48000.0, 64, 8, 0xff);
    startLive (device);
    engine.outputTap()->enabled = true;
    engine.inputTap()->enabled = true;
    // Set outside the counted part, since the message thread may allocate; the count covers the
    // callbacks alone.
    engine.setImpulse (halfNoise (16384, 9), 48000.0, 1.0f);

    const auto x = halfNoise (64 * 1024, 6);
    std::vector<float> outA (x.size()), outB (x.size());
    // All eight inputs read the start of the same buffer in each callback, which is long enough
    // for the largest block of 1000.
    std::vector<const float*> ins (8, x.data());
    auto runBlocks = [&] (int blocks, int n)
    {
        // Lives just for the loop, and the array of output pointers inside is on the stack, so
        // what is counted comes from the callback.
        testing_support::AllocationCounter counter;
        for (int b = 0; b < blocks; ++b)
        {
            float* outs[] = { outA.data(), outB.data() };
            engine.audioDeviceIOCallbackWithContext (ins.data(), 8, outs, 2, n, {});
        }
        return counter.count();
    };

    // 400 blocks of 64 are 25600 samples, past both the crossfade of 2400 and the 16384 that fill
    // a tap.
    EXPECT_EQ (runBlocks (400, 64), 0); // crossfade, taps filling and publishing
    engine.setBypass (true);
    engine.router.selection = vantor::app::InputRouter::makeSelection (1, 2, 5);
    // 6400 samples, enough for the whole bypass ramp of 960 under the new selection.
    EXPECT_EQ (runBlocks (100, 64), 0);
    engine.setImpulse (halfNoise (16384, 10), 48000.0, 1.5f);
    engine.setBypass (false);
    EXPECT_EQ (runBlocks (100, 64), 0);
    // One block of 1000 is 15 pieces of 64 and a rest of 40, and splitting it must not need any
    // memory either.
    EXPECT_EQ (runBlocks (10, 1000), 0); // longer than prepared
}

TEST_F (EngineTest, InputSelectionGoesThroughTheDeviceManager)
{
    // No inputs and two outputs are asked for, so the input is closed at first; an empty string
    // means that the device opened.
    ASSERT_EQ (engine.deviceManager.initialise (0, 2, nullptr, true), juce::String());
    ASSERT_NE (engine.deviceManager.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (engine.inputDeviceName(), "");
    EXPECT_EQ (engine.inputChannelCount(), 0);
    EXPECT_EQ (engine.activeInputMask(), 0u);

    // Opens the input device without letting it be heard, as the two checks on the source show.
    engine.switchToInput (false);
    EXPECT_TRUE (engine.isLiveInput());
    EXPECT_FALSE (engine.inputEnabled());
    EXPECT_EQ (engine.inputDeviceName(), "Fake In A");
    EXPECT_EQ (engine.inputChannelCount(), 8);
    EXPECT_EQ (engine.activeInputMask(), 0xffu);

    // Choose the other input device, then release and ask for the input again:
    // the chosen device comes back.
    auto setup = engine.deviceManager.getAudioDeviceSetup();
    setup.inputDeviceName = "Fake In B";
    // Goes past the engine, as the audio settings do, so the engine has to pick up the choice from
    // the device manager.
    engine.deviceManager.setAudioDeviceSetup (setup, true);
    EXPECT_EQ (engine.inputChannelCount(), 4);

    TempFolder temp;
    ASSERT_TRUE (engine.loadFile (writeSample (temp.folder.getChildFile ("a.wav"), { halfNoise (480, 1) }, 48000.0)));
    // Loading a file gives the input device back, so its name and its mask are empty until the
    // input is asked for again.
    EXPECT_EQ (engine.inputDeviceName(), "");
    EXPECT_EQ (engine.activeInputMask(), 0u);
    engine.switchToInput (true);
    EXPECT_EQ (engine.inputDeviceName(), "Fake In B");
    EXPECT_EQ (engine.activeInputMask(), 0xfu);

    // All inputs are enabled once per device and channel count; a later narrowing
    // by the user stays.
    auto narrow = [this]
    {
        auto s = engine.deviceManager.getAudioDeviceSetup();
        s.inputChannels.clear();
        s.inputChannels.setBit (1);
        // Left on, the manager would pick the default channels and ignore the single bit set
        // above.
        s.useDefaultInputChannels = false;
        engine.deviceManager.setAudioDeviceSetup (s, true);
    };
    narrow();
    EXPECT_EQ (engine.activeInputMask(), 0x2u);
    engine.enableAllInputs();
    // The first explicit call for this device still opens all four channels, 0xf; the second,
    // after the same narrowing, leaves the user's 0x2 alone.
    EXPECT_EQ (engine.activeInputMask(), 0xfu);
    narrow();
    engine.enableAllInputs();
    EXPECT_EQ (engine.activeInputMask(), 0x2u);

    // The engine as the manager's callback is prepared at the device's rate.
    engine.deviceManager.addAudioCallback (&engine);
    // Adding the callback while a device is open makes the manager announce the start, and
    // removing it announces the stop, so neither is called by hand here.
    EXPECT_TRUE (engine.isPrepared());
    engine.deviceManager.removeAudioCallback (&engine);
    EXPECT_FALSE (engine.isPrepared());
}

TEST_F (EngineTest, ChannelIndexFollowsTheDevicesActiveInputs)
{
    // Eight inputs, of which 2 and 5 are active. The device hands over active channels only, so
    // channel 2 arrives as index 0, channel 5 as index 1, and the others have none.
    FakeDevice device (48000.0, 64, 8, (1u << 2) | (1u << 5));
    startLive (device);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ (engine.router.channelIndex[(size_t) i], i == 2 ? 0 : i == 5 ? 1 : -1);

    // Channel 5 is the second of the two inputs the device hands over.
    engine.router.selection = vantor::app::InputRouter::makeSelection (0, 5);
    // The noise goes to the second input and zeros to the first, so a mix-up of the channel number
    // and the index would come out as silence.
    const auto x = halfNoise (64, 8);
    std::vector<float> other ((size_t) 64, 0.0f), out0 (64), out1 (64);
    const float* ins[] = { other.data(), x.data() };
    float* outs[] = { out0.data(), out1.data() };
    // 20 blocks of 64 are 1280 samples, past the bypass ramp of 960. Each block overwrites the
    // outputs, so the last one is what gets compared.
    for (int b = 0; b < 20; ++b) // ramp done, prepared without IR: listen through bypass
    {
        engine.setBypass (true);
        engine.audioDeviceIOCallbackWithContext (ins, 2, outs, 2, 64, {});
    }
    for (int k = 0; k < 64; ++k)
        ASSERT_EQ (out0[(size_t) k], x[(size_t) k]);
}

TEST (EngineThreaded, MessageThreadCallsWhileTheCallbackRuns)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Engine engine;
    engine.deviceManager.addAudioDeviceType (std::make_unique<FakeDeviceType>());
    FakeDevice device (48000.0, 128, 2, 0x3);
    engine.selectLiveInput();
    engine.audioDeviceAboutToStart (&device);
    engine.outputTap()->enabled = true;

    std::atomic<bool> done { false };
    // Counted in an atomic and checked after the join, so the audio thread itself makes no test
    // assertions.
    std::atomic<int> nonFinite { 0 };
    std::thread audio ([&]
    {
        const auto x = halfNoise (128, 2);
        std::vector<float> a (128), b (128);
        const float* ins[] = { x.data(), x.data() };
        float* outs[] = { a.data(), b.data() };
        // The audio thread sets the length of the test: 3000 blocks of 128, run as fast as they
        // go, after which `done` ends the loop on the other side.
        for (int i = 0; i < 3000; ++i)
        {
            engine.audioDeviceIOCallbackWithContext (ins, 2, outs, 2, 128, {});
            for (float s : a)
                if (! std::isfinite (s))
                    ++nonFinite;
        }
        done = true;
    });

    std::vector<float> snapshot (AnalysisTap::size);
    for (unsigned i = 0; ! done; ++i)
    {
        // A new seed gives a new impulse each round, with gains cycling through 1, 2 and 3, so
        // exchanges keep arriving, often before the last crossfade is over.
        engine.setImpulse (halfNoise (2048, i), 48000.0, 1.0f + (float) (i % 3));
        // The result is ignored: an exchange that cannot be committed yet is left for a later
        // round.
        engine.commitPending();
        // Bypass changes over after every four rounds, so ramps overlap with crossfades.
        engine.setBypass ((i & 4u) != 0);
        engine.router.selection = vantor::app::InputRouter::makeSelection (i % 3, i & 1u, 1);
        engine.router.takePeak (0);
        engine.outputTap()->read (snapshot.data());
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    // The thread uses the engine and the device by reference, so it has to end before they go out
    // of scope.
    audio.join();
    EXPECT_EQ (nonFinite.load(), 0);
}
