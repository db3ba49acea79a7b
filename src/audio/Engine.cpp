#include "audio/Engine.h"

#include "audio/SampleFileCheck.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace vantor::app
{
namespace
{
constexpr int headLength = 128;
constexpr double maxDeviceRate = 3000000.0;
constexpr int maxIrLength = 16777216;

std::uint64_t maskOf (const juce::BigInteger& bits)
{
    std::uint64_t mask = 0;
    for (int i = 0; i < 64; ++i)
        if (bits[i])
            mask |= std::uint64_t { 1 } << i;
    return mask;
}

void clearOutputs (float* const* outputs, int numOutputs, int offset, int n)
{
    for (int i = 0; i < numOutputs; ++i)
        if (outputs[i] != nullptr)
            std::fill (outputs[i] + offset, outputs[i] + offset + n, 0.0f);
}

// A float sample file (or a misbehaving driver) may carry NaN or infinity; one such
// sample would stay in the convolver's history for a second and must never reach
// the device.
void scrub (float* x, int n)
{
    for (int k = 0; k < n; ++k)
        if (! (std::abs (x[k]) <= std::numeric_limits<float>::max()))
            x[k] = 0.0f;
}

void copyToOutputs (const float* source, float* const* outputs, int numOutputs, int offset, int n)
{
    for (int i = 0; i < numOutputs; ++i)
        if (outputs[i] != nullptr)
            std::memcpy (outputs[i] + offset, source, sizeof (float) * (size_t) n);
}
}

Engine::Engine()
{
    router.prepare (~std::uint64_t { 0 }, 48000.0);
    formatManager.registerBasicFormats();
}

Engine::~Engine()
{
    deviceManager.removeAudioCallback (this);
    transport.setSource (nullptr);
}

std::vector<int> Engine::transformSizes() { return Convolver::transformSizes (headLength); }

void Engine::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    const double rate = device != nullptr ? device->getCurrentSampleRate() : 0.0;
    const int block = device != nullptr ? std::max (0, device->getCurrentBufferSizeSamples()) : 0;
    deviceRate = rate;

    router.prepare (device != nullptr ? maskOf (device->getActiveInputChannels()) : 0, rate);

    // The transport's resampler divides by the device rate.
    transportReady = std::isfinite (rate) && rate > 0.0;
    if (transportReady)
        transport.prepareToPlay (std::max (block, 1), rate);

    if (scratch.getNumChannels() != 2 || scratch.getNumSamples() != block)
        scratch.setSize (2, block);

    // An IR left pending at the old rate must not be exchanged in at the new one; a
    // refused load withdraws it. The stored IR is loaded again below.
    convolver.loadImpulse (nullptr, 0, 0, 0.0);
    bool ok = false;
    if (rate > 0.0 && rate <= maxDeviceRate)
    {
        convolver.sampleRate = rate;
        convolver.loudnessOn = true;
        const double length = std::ceil (rate);
        const int maxIr = length > 0.0 ? (int) std::min (length, (double) maxIrLength) : 0;
        const int crossfade = (int) std::max (1l, std::lround (0.05 * rate));
        ok = convolver.prepare (headLength, maxIr, crossfade, 1);
    }
    wetStep = ok ? (float) (1.0 / (rate * 0.02)) : 1.0f;
    prepared.exchange (ok);

    for (auto* tap : { &outTap, &inTap })
        tap->reset (rate);

    if (ok && ! impulse.empty())
        loadStoredImpulse();
}

void Engine::audioDeviceStopped()
{
    prepared.exchange (false);
    transport.releaseResources();
}

void Engine::audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs,
                                               float* const* outputs, int numOutputs, int numSamples,
                                               const juce::AudioIODeviceCallbackContext&)
{
    callbacks.fetch_add (1, std::memory_order_relaxed);
    if (numOutputs <= 0 || outputs == nullptr || numSamples <= 0)
        return;

    // Some servers grow the period without restarting the device; a longer block is
    // processed in pieces of the prepared size rather than dropped.
    const int capacity = scratch.getNumSamples();
    if (capacity <= 0)
    {
        clearOutputs (outputs, numOutputs, 0, numSamples);
        return;
    }
    for (int offset = 0; offset < numSamples; offset += capacity)
        processPiece (inputs, numInputs, outputs, numOutputs, offset, std::min (capacity, numSamples - offset));
}

void Engine::processPiece (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
                           int offset, int n)
{
    float* signal = scratch.getWritePointer (0);
    float* dry = scratch.getWritePointer (1);
    std::fill (signal, signal + n, 0.0f);
    std::fill (dry, dry + n, 0.0f);

    if (liveInput.load (std::memory_order_relaxed))
    {
        // Only the first 64 device inputs can be mapped by the router.
        const float* pieceInputs[InputRouter::maxChannels] {};
        const int count = inputs != nullptr ? std::clamp (numInputs, 0, InputRouter::maxChannels) : 0;
        for (int i = 0; i < count; ++i)
            pieceInputs[i] = inputs[i] != nullptr ? inputs[i] + offset : nullptr;
        float* routed[] = { signal };
        router.process (pieceInputs, count, routed, 1, n);
        if (! inputOn.load (std::memory_order_relaxed))
            std::fill (signal, signal + n, 0.0f);
    }
    else if (transportReady)
    {
        juce::AudioSourceChannelInfo info (&scratch, 0, n);
        transport.getNextAudioBlock (info);
        for (int k = 0; k < n; ++k)
            signal[k] = (signal[k] + dry[k]) * 0.5f;
    }
    scrub (signal, n);

    clearOutputs (outputs, numOutputs, offset, n);

    if (! prepared.load (std::memory_order_acquire))
    {
        copyToOutputs (signal, outputs, numOutputs, offset, n);
        return;
    }

    std::memcpy (dry, signal, sizeof (float) * (size_t) n);
    inTap.write (dry, n);

    float* channels[] = { signal };
    if (! (convolver.isReady() && convolver.process (channels, channels, 1, n)))
        std::fill (signal, signal + n, 0.0f);

    // Each IR carries its own output gain inside the convolver, so an exchange plays
    // the old IR at its level and the new one at its own; only bypass ramps here.
    const float wetTarget = bypass.load (std::memory_order_relaxed) ? 0.0f : 1.0f;
    float wet = currentWet;
    if (wet == wetTarget && wet == 1.0f)
    {
        // fully processed: the signal stays as the convolver left it
    }
    else if (wet == wetTarget && wet == 0.0f)
    {
        std::memcpy (signal, dry, sizeof (float) * (size_t) n);
    }
    else
    {
        for (int k = 0; k < n; ++k)
        {
            if (wet < wetTarget)
                wet = wetTarget - wet > wetStep ? wet + wetStep : wetTarget;
            else if (wet > wetTarget)
                wet = wet - wetTarget > wetStep ? wet - wetStep : wetTarget;
            signal[k] = wet * signal[k] + (1.0f - wet) * dry[k];
        }
        currentWet = wet;
    }

    scrub (signal, n); // a finite but huge input can still overflow in the convolution
    outTap.write (signal, n);
    copyToOutputs (signal, outputs, numOutputs, offset, n);
}

void Engine::setImpulse (std::vector<float> newImpulse, double sampleRate, float gain)
{
    // A non-finite gain or sample would reach the device as noise or silence forever.
    if (! std::isfinite (gain))
        return;
    for (float s : newImpulse)
        if (! std::isfinite (s))
            return;

    impulse = std::move (newImpulse);
    impulseRate = sampleRate;
    impulseGain = gain;

    if (prepared.load() && ! impulse.empty())
        loadStoredImpulse();
}

void Engine::loadStoredImpulse()
{
    if (impulse.size() > (size_t) std::numeric_limits<int>::max())
        return;
    const float* channels[] = { impulse.data() };
    convolver.loadImpulse (channels, 1, (int) impulse.size(), impulseRate, impulseGain);
}

bool Engine::commitPending()
{
    const bool isPrepared = prepared.load();
    if (isPrepared && convolver.hasPending())
        return convolver.commitPending();
    return isPrepared;
}

void Engine::setBypass (bool bypassed)
{
    bypass.exchange (bypassed);
}

bool Engine::loadFile (const juce::File& file, const juce::String& title)
{
    const auto sample = scanSampleFile (file);
    if (! sample)
        return false;
    auto reader = createCheckedReader (formatManager, file, *sample);
    if (reader == nullptr || ! isPlayable (*reader, *sample))
        return false;

    const double fileRate = reader->sampleRate;
    auto source = std::make_unique<juce::AudioFormatReaderSource> (reader.release(), true);
    source->setLooping (true);
    transport.setSource (source.get(), 0, nullptr, fileRate, 2);
    readerSource = std::move (source); // the previous source goes only after the switch

    sampleTitle = title.isNotEmpty() ? title : file.getFileNameWithoutExtension();
    liveInput.exchange (false);
    inputOn.exchange (false);
    applyInputSelection (false);
    return true;
}

void Engine::setPlaying (bool play)
{
    if (liveInput.load())
        inputOn.exchange (play);
    else if (readerSource != nullptr)
        play ? transport.start() : transport.stop();
}

void Engine::switchToInput (bool keepPlaying)
{
    const bool wasPlaying = liveInput.load() ? inputOn.load() : transport.isPlaying();
    transport.stop();
    inputOn.exchange (keepPlaying && wasPlaying);
    liveInput.exchange (true);
    applyInputSelection (true);
}

void Engine::selectLiveInput()
{
    transport.stop();
    liveInput.exchange (true);
    inputOn.exchange (true);
}

void Engine::applyInputSelection (bool wanted)
{
    auto setup = deviceManager.getAudioDeviceSetup();
    const bool hasInput = setup.inputDeviceName.isNotEmpty() && ! setup.inputChannels.isZero();
    if (hasInput == wanted)
        return;

    if (wanted)
    {
        setup.inputDeviceName = savedInputDevice;
        if (auto* type = deviceManager.getCurrentDeviceTypeObject())
        {
            const auto names = type->getDeviceNames (true);
            if (setup.inputDeviceName.isEmpty() || ! names.contains (setup.inputDeviceName))
            {
                const int index = type->getDefaultDeviceIndex (true);
                setup.inputDeviceName = index >= 0 && index < names.size() ? names[index] : juce::String();
            }
        }
        setup.inputChannels.clear();
        setup.inputChannels.setRange (0, 64, true);
    }
    else
    {
        savedInputDevice = setup.inputDeviceName;
        setup.inputDeviceName = {};
        setup.inputChannels.clear();
    }
    setup.useDefaultInputChannels = false;
    deviceManager.setAudioDeviceSetup (setup, true);
}

bool Engine::hasOutput() const
{
    auto* device = deviceManager.getCurrentAudioDevice();
    return device != nullptr && ! device->getActiveOutputChannels().isZero();
}

juce::String Engine::inputDeviceName() const
{
    const auto setup = deviceManager.getAudioDeviceSetup();
    return setup.inputChannels.isZero() ? juce::String() : setup.inputDeviceName;
}

int Engine::inputChannelCount() const
{
    auto* device = deviceManager.getCurrentAudioDevice();
    if (device == nullptr || inputDeviceName().isEmpty())
        return 0;
    return std::min (64, device->getInputChannelNames().size());
}

std::uint64_t Engine::activeInputMask() const
{
    auto* device = deviceManager.getCurrentAudioDevice();
    if (device == nullptr || inputDeviceName().isEmpty())
        return 0;
    return maskOf (device->getActiveInputChannels());
}

void Engine::enableAllInputs()
{
    auto* device = deviceManager.getCurrentAudioDevice();
    auto setup = deviceManager.getAudioDeviceSetup();
    if (device == nullptr || setup.inputDeviceName.isEmpty())
        return;

    const int n = std::min (64, device->getInputChannelNames().size());
    const auto key = setup.inputDeviceName + " " + juce::String (n);
    if (setup.inputChannels.countNumberOfSetBits() >= n || key == allInputsKey)
        return;

    allInputsKey = key;
    setup.inputChannels.setRange (0, 64, true);
    setup.useDefaultInputChannels = false;
    deviceManager.setAudioDeviceSetup (setup, true);
}
}
