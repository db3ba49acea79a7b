#include "app/MainComponent.h"

#include "app/MonitorRule.h"
#include "app/RenderJob.h"
#include "synth/CabForMic.h"
#include "synth/DisplayCurves.h"
#include "synth/StopFlag.h"

// Render requests on the one-thread pool, and their results on the message thread:
// the curves to the panel, the IR to the engine, the WAV bytes for the download.
namespace vantor::app
{
struct MainComponent::RenderResult : juce::MessageManager::MessageBase
{
    RenderResult (MainComponent& o, std::weak_ptr<int> t, std::int32_t g, State s, bool p, RenderOutput out)
        : owner (o), token (std::move (t)), generation (g), state (std::move (s)), preview (p), output (std::move (out))
    {
    }

    void messageCallback() override
    {
        if (const auto alive = token.lock())
            owner.showRender (*this);
    }

    MainComponent& owner; // touched only while the token lives
    std::weak_ptr<int> token;
    std::int32_t generation;
    State state;
    bool preview;
    RenderOutput output;
};

void MainComponent::render (const State& s, bool preview)
{
    if (closing.load() != 0)
        return;
    const std::int32_t g = generation.fetch_add (1) + 1;
    std::weak_ptr<int> token = aliveToken;
    auto metadata = wavMetadata (s);
    const auto geometry = withoutEq (s);
    const bool shorter = preview && ! (geometry == previewState);
    previewState = geometry;

    pool.addJob ([this, token, g, s, preview, shorter, metadata = std::move (metadata)] {
        // A newer request exists: it renders instead.
        if (generation.load() != g)
            return;
        const synth::StopScope stop (&closing);
        auto output = renderState (renderer, s, shorter ? shortPoints : fullPoints, metadata);
        if (output && closing.load() == 0)
            (new RenderResult (*this, token, g, s, preview, std::move (*output)))->post();
    });
}

void MainComponent::showRender (RenderResult& result)
{
    if (! showsResult (result.preview, result.generation, generation.load(), shownGeneration))
        return;
    shownGeneration = result.generation;

    auto& rendered = result.output.irs;
    auto response = irDisplayCurve (quantisedAs24Bit (rendered.mix), result.state.eq);
    auto blend = rendered.a.empty() ? std::vector<float> {} : blendCurve (rendered.a, rendered.b, renderRate);
    auto previousReference = referenceCurve;

    irs = std::move (rendered);
    sendIrToEngine();
    const int footer = std::min (34, getHeight());
    repaint (0, getHeight() - footer, getWidth(), footer);

    if (! result.preview)
    {
        wavBytes.replaceAll (result.output.wav.data(), result.output.wav.size());
        referenceCurve = response;
    }
    picker.setCurves (std::move (response), std::move (previousReference), std::move (blend));
}

void MainComponent::sendIrToEngine()
{
    sendToSound (*engine, irs, monitorMode (aOff, bOff, irs));
}

void MainComponent::updateFormatInfo()
{
    const CatalogueScope scope (picker.getCatalogue());
    const auto cab = synth::cabForMic (synth::loadDefinitions(), state.box, synth::pairFromState (state).a, renderRate);
    picker.panel.formatLine = formatLine (downloadFormat, cab.lengthMs).toStdString();
    picker.repaint();
}

WavMetadata MainComponent::wavMetadata (const State& s) const
{
    return vantor::wavMetadata (s, PresetSelection { presetStepValue.kind, presetNameValue.toStdString(), baseline },
                                picker.getCatalogue());
}
}
