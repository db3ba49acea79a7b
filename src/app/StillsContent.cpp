/*
 * Starts each pictured setting from the default State. A State becomes a picture in one pass: it
 * is rendered to impulse responses, the picker gets the matching setup, and curves computed from
 * those responses follow. The place search marks the picker separately, after its workers are
 * done. The noise spectra need a finished mix, which showRender can hand out through its last
 * argument.
 */
#include "app/Stills.h"

#include "app/CabinetSetup.h"
#include "app/RenderJob.h"
#include "audio/AnalysisTap.h"
#include "panel/SpectrumAnalyser.h"
#include "synth/DisplayCurves.h"
#include "synth/Fft.h"

#include <complex>
#include <mutex>

// What the screenshot mode's panel pictures show: the pictured settings, their
// renders and curves, the marks of a place search and a live spectrum of noise.
namespace vantor::app::stills
{
State combState()
{
    auto s = defaultState();
    s.micB.x = 0.4;
    s.micB.y = 0.0;
    s.micB.distance = 0.3;
    s.blend = 0.5;
    // Alignment, inversion and shift are set outright, so the picture does not depend on what the
    // default holds for them.
    s.align = false;
    s.invert = false;
    s.shift = 0.0;
    return s;
}

State oneMicState()
{
    auto s = defaultState();
    s.micB.on = false;
    return s;
}

State eqState()
{
    auto s = defaultState();
    s.eq.on = true;
    s.eq.highPassHz = 90.0;
    s.eq.highPassSlope = 24;
    s.eq.lowPassHz = 7000.0;
    s.eq.lowPassSlope = 12;
    // The middle bell has a gain of 0 and leaves the curve alone; the cut at 250 Hz and the boost
    // at 3500 Hz do the shaping.
    s.eq.bells = { BellBand { 250.0, -3.0, 1.0 }, BellBand { 800.0, 0.0, 1.0 }, BellBand { 3500.0, 2.5, 1.4 } };
    return s;
}

State flatEqState()
{
    auto s = defaultState();
    // The whole block is replaced first, so no filter of the default remains. Switching it on has
    // to come after, or this assignment would overwrite it.
    s.eq = EqBlock {};
    s.eq.on = true;
    return s;
}

bool showRender (CabPicker& picker, synth::PairRenderer& renderer, const synth::Definitions& definitions,
                 const State& state, synth::MixedIrs* rendered)
{
    auto outcome = synth::mixedOrError (renderer, definitions, state.box, synth::pairFromState (state), fullPoints, renderRate);
    // Returns before the picker is touched, so after a failure it keeps its earlier setting and
    // curves, and `rendered` is unchanged.
    if (! outcome.irs || outcome.irs->mix.empty())
        return false;
    const auto& irs = *outcome.irs;

    const auto shown = setupFromState (state);
    picker.setSetup (shown.cabinetIndex, shown.setup);
    auto interaction = irs.a.empty() ? std::vector<float> {} : blendCurve (irs.a, irs.b, renderRate);
    picker.setCurves (irDisplayCurve (quantisedAs24Bit (irs.mix), state.eq), {}, std::move (interaction));
    // `irs` refers into `outcome`, so the move comes last: any earlier, the curves would be
    // computed from emptied vectors.
    if (rendered != nullptr)
        *rendered = std::move (*outcome.irs);
    return true;
}

synth::Place markPlacesFound (CabPicker& picker, const synth::Definitions& definitions, const State& state)
{
    constexpr unsigned long points = 8192; // as the window's search for B
    std::mutex lock;
    std::vector<std::pair<synth::Place, double>> reported;
    const auto place = synth::quietPlaceForB (definitions, state, points,
                                              [&lock, &reported] (const synth::Place& p, double score) {
                                                  // Two workers may report at the same moment, and a
                                                  // vector cannot take concurrent insertions.
                                                  const std::scoped_lock hold (lock);
                                                  reported.emplace_back (p, score);
                                              },
                                              false);

    const CatalogueScope scope (picker.getCatalogue());
    for (const auto& [p, score] : reported)
        picker.markPlace (float (p.x), float (p.y), float (score));
    // No timer runs while the pictures are made: the marks stay as they are.
    picker.panel.marksHold = false;
    picker.panel.marksFadeStart = -1.0;
    return place;
}

std::pair<std::vector<float>, std::vector<float>> noiseSpectra (const std::vector<float>& mix)
{
    constexpr std::size_t points = 131072;
    constexpr int noiseLength = 65536;
    constexpr int block = 1600;
    // The loop below reads 40 * 1600 = 64000 samples, within the 65536 held; 41 blocks would run
    // past the buffers.
    constexpr int blocks = 40;

    // Noise and the mix, both zero-padded: 65536 + 16384 - 1 < 131072, so the
    // product of their spectra is their linear convolution.
    std::vector<std::complex<double>> noise (points), ir (points);
    // The fixed seed gives the same noise at every run.
    juce::Random random (9);
    for (int i = 0; i < noiseLength; ++i)
        noise[std::size_t (i)] = 2.0f * random.nextFloat() - 1.0f;
    // The convolution stays linear up to a mix of 65537 samples (65536 + 65537 - 1 = 131072); the
    // tail of a longer one would wrap round into the start of the output.
    std::copy_n (mix.begin(), std::min (mix.size(), points), ir.begin());

    // The transform works in place, and the dry noise is still needed below for the input signal.
    auto wet = noise;
    fftInPlaceDouble (wet, false);
    fftInPlaceDouble (ir, false);
    for (std::size_t k = 0; k < points; ++k)
        wet[k] *= ir[k];
    fftInPlaceDouble (wet, true);

    std::vector<float> output (noiseLength), input (noiseLength);
    for (int i = 0; i < noiseLength; ++i)
    {
        output[std::size_t (i)] = float (wet[std::size_t (i)].real()) * 0.25f;
        input[std::size_t (i)] = float (noise[std::size_t (i)].real()) * 0.05f;
    }

    AnalysisTap outputTap, inputTap;
    for (auto* tap : { &outputTap, &inputTap })
    {
        tap->reset (renderRate);
        tap->enabled = true;
    }
    SpectrumAnalyser outputAnalyser (spectrumDisplayGrid()), inputAnalyser (spectrumDisplayGrid());
    std::pair<std::vector<float>, std::vector<float>> spectra;
    for (int b = 0; b < blocks; ++b)
    {
        outputTap.write (output.data() + b * block, block);
        inputTap.write (input.data() + b * block, block);
        outputAnalyser.tick (outputTap, spectra.first);
        inputAnalyser.tick (inputTap, spectra.second);
    }
    return spectra;
}
}
