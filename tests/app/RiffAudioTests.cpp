// The committed riff files, decoded by the framework and by libsndfile, and listened
// to the way a bass player would: level, pitch range, low end and the loop seam.

#include "app/Riffs.h"
#include "support/ProjectPaths.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

using namespace vantor::app;

namespace
{
constexpr double rate = 44100.0;

// Each riff is whole bars at its tempo, so that it loops in time.
struct Stated
{
    double tempo;
    int bars;
};
constexpr Stated stated[] = { { 100, 4 }, { 72, 4 }, { 70, 4 }, { 126, 8 }, { 108, 4 }, { 98, 4 } };

int64_t statedLength (int n)
{
    return std::llround (stated[n].bars * 4 * 60.0 / stated[n].tempo * rate);
}

std::vector<float> decodeWithJuce (const juce::File& file, double& sampleRate, unsigned& channels)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr)
        return {};
    sampleRate = reader->sampleRate;
    channels = reader->numChannels;
    juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
    return { buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples() };
}

std::vector<float> decodeWithLibsndfile (const juce::File& file, SF_INFO& info)
{
    SNDFILE* sf = sf_open (file.getFullPathName().toRawUTF8(), SFM_READ, &info);
    if (sf == nullptr)
        return {};
    std::vector<float> samples ((size_t) (info.frames * info.channels));
    samples.resize ((size_t) sf_readf_float (sf, samples.data(), info.frames) * (size_t) info.channels);
    sf_close (sf);
    return samples;
}

// Power spectra of Hann-windowed frames, summed; bin k is k * rate / size Hz.
std::vector<double> powerSpectrum (const std::vector<float>& x, int order)
{
    const int size = 1 << order;
    juce::dsp::FFT fft (order);
    std::vector<double> power ((size_t) size / 2 + 1);
    std::vector<float> frame ((size_t) size * 2);
    for (size_t at = 0; at + (size_t) size <= x.size(); at += (size_t) size / 2)
    {
        for (int i = 0; i < size; ++i)
            frame[(size_t) i] = x[at + (size_t) i] * float (0.5 - 0.5 * std::cos (2 * M_PI * i / size));
        std::fill (frame.begin() + size, frame.end(), 0.0f);
        fft.performRealOnlyForwardTransform (frame.data(), true);
        for (int k = 0; k <= size / 2; ++k)
            power[(size_t) k] += std::norm (std::complex<double> (frame[(size_t) (2 * k)], frame[(size_t) (2 * k + 1)]));
    }
    return power;
}

// The pitch of one frame by its autocorrelation: the shortest lag between 35 and
// 400 Hz that nearly matches the strongest; 0 when the frame is not clearly periodic.
double framePitch (const float* x, int size)
{
    const int order = juce::roundToInt (std::log2 (size)) + 1;
    juce::dsp::FFT fft (order);
    std::vector<float> data ((size_t) 2 << order);
    std::copy (x, x + size, data.begin());
    fft.performRealOnlyForwardTransform (data.data(), true);
    for (size_t k = 0; k < data.size() / 2; ++k)
    {
        data[2 * k] = data[2 * k] * data[2 * k] + data[2 * k + 1] * data[2 * k + 1];
        data[2 * k + 1] = 0.0f;
    }
    fft.performRealOnlyInverseTransform (data.data());
    if (data[0] <= 0.0f)
        return 0.0;
    const auto r = [&] (int lag) { return data[(size_t) lag] / (size - lag) / (data[0] / size); };
    const int shortest = int (rate / 400), longest = int (rate / 35);
    double best = 0.0;
    for (int lag = shortest; lag <= longest; ++lag)
        best = std::max (best, (double) r (lag));
    if (best < 0.6)
        return 0.0;
    for (int lag = shortest; lag <= longest; ++lag)
    {
        if (r (lag) >= 0.9 * best && r (lag) >= r (lag - 1) && r (lag) >= r (lag + 1))
        {
            const double a = r (lag - 1), b = r (lag), c = r (lag + 1);
            return rate / (lag + 0.5 * (a - c) / (a - 2 * b + c));
        }
    }
    return 0.0;
}
}

TEST (RiffFiles, MatchTheirGeneratingScript)
{
    // The system interpreter first: version-manager shims take seconds to start.
    const std::string python = access ("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
    if (std::system ((python + " --version > /dev/null 2>&1").c_str()) != 0)
        GTEST_SKIP() << "python3 is not available";
    const std::string command = python + " \"" + testing_support::sourcePath ("tools/make_riffs.py") + "\" --check";
    EXPECT_EQ (std::system (command.c_str()), 0) << "run tools/make_riffs.py and commit the result";
}

TEST (RiffFiles, BothDecodersReadTheStatedRateChannelsAndLength)
{
    for (int n = 0; n < (int) riffs.size(); ++n)
    {
        SCOPED_TRACE (riffs[(size_t) n].file);
        const auto file = riffFile (n);
        ASSERT_TRUE (file.existsAsFile());
        const auto length = statedLength (n);
        EXPECT_GE (length, 8 * rate);
        EXPECT_LE (length, 16 * rate);

        double juceRate = 0.0;
        unsigned juceChannels = 0;
        const auto viaJuce = decodeWithJuce (file, juceRate, juceChannels);
        EXPECT_EQ (juceRate, rate);
        EXPECT_EQ (juceChannels, 1u);
        EXPECT_EQ ((int64_t) viaJuce.size(), length);

        SF_INFO info {};
        const auto viaLibsndfile = decodeWithLibsndfile (file, info);
        EXPECT_EQ (info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_FLAC);
        EXPECT_EQ (info.samplerate, (int) rate);
        EXPECT_EQ (info.channels, 1);
        ASSERT_EQ ((int64_t) viaLibsndfile.size(), length);

        ASSERT_EQ (viaJuce.size(), viaLibsndfile.size());
        for (size_t i = 0; i < viaJuce.size(); ++i)
            ASSERT_NEAR (viaJuce[i], viaLibsndfile[i], 1e-6) << i;
    }
}

TEST (RiffFiles, SoundLikeABassLineThatLoops)
{
    for (int n = 0; n < (int) riffs.size(); ++n)
    {
        SCOPED_TRACE (riffs[(size_t) n].file);
        SF_INFO info {};
        const auto x = decodeWithLibsndfile (riffFile (n), info);
        ASSERT_GT (x.size(), size_t (8 * rate));

        double peak = 0.0, sum = 0.0, squares = 0.0, steps = 0.0;
        for (size_t i = 0; i < x.size(); ++i)
        {
            peak = std::max (peak, (double) std::abs (x[i]));
            sum += x[i];
            squares += double (x[i]) * x[i];
            if (i > 0)
                steps += double (x[i] - x[i - 1]) * (x[i] - x[i - 1]);
        }
        // One level for all, low enough for the loudest setting (RiffHeadroomTests).
        EXPECT_NEAR (20 * std::log10 (peak), -14.0, 0.01);
        EXPECT_LT (std::abs (sum / (double) x.size()), 1e-3) << "no DC";

        // Played in a loop the last sample meets the first: that step must look like
        // any other step of the signal, not like a click.
        const double typicalStep = std::sqrt (steps / double (x.size() - 1));
        EXPECT_LE (std::abs (x.back() - x.front()), 2 * typicalStep);

        const auto power = powerSpectrum (x, 13);
        double total = 0.0, low = 0.0;
        for (size_t k = 1; k < power.size(); ++k)
        {
            total += power[k];
            if (double (k) * rate / 8192 < 250.0)
                low += power[k];
        }
        EXPECT_GT (low / total, 0.5) << "most energy below 250 Hz";

        // Every clearly pitched, audible stretch sits in the bass range.
        const int frame = 4096;
        const double rms = std::sqrt (squares / (double) x.size());
        std::vector<double> pitches;
        for (size_t at = 0; at + frame <= x.size(); at += frame / 2)
        {
            double energy = 0.0;
            for (int i = 0; i < frame; ++i)
                energy += double (x[at + (size_t) i]) * x[at + (size_t) i];
            if (std::sqrt (energy / frame) < 0.3 * rms)
                continue;
            if (const double f = framePitch (&x[at], frame); f > 0.0)
                pitches.push_back (f);
        }
        ASSERT_GT (pitches.size(), x.size() / frame / 2);
        const auto inRange = std::count_if (pitches.begin(), pitches.end(), [] (double f) { return f >= 41.0 && f <= 200.0; });
        EXPECT_GE ((double) inRange, 0.9 * (double) pitches.size());
        std::nth_element (pitches.begin(), pitches.begin() + (long) pitches.size() / 2, pitches.end());
        const double median = pitches[pitches.size() / 2];
        EXPECT_GE (median, 41.0);
        EXPECT_LE (median, 200.0);
    }
}
