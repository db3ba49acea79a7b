#include "synth/Render.h"

#include "synth/BinResponse.h"
#include "synth/RenderWorkspace.h"

#include <cmath>
#include <numbers>

namespace vantor::synth
{
namespace
{
// The cut drops the part of the model that falls before time zero along with the
// tail, and with them the zero sum the model has over its whole transform: what is
// left carries a DC offset that no loudspeaker radiates. The sum is taken out as one
// smooth sin^4 pulse spanning the IR, whose spectrum lies below 3 / length (30 Hz for
// 100 ms) with side lobes 47 dB down, so the response above that stays as it was.
void removeDc (std::vector<double>& ir, RenderWorkspace& w)
{
    if (w.pulseLength != ir.size())
    {
        const double length = static_cast<double> (ir.size());
        w.pulse.resize (ir.size());
        w.pulseSum = 0.0;
        for (std::size_t n = 0; n < ir.size(); ++n)
        {
            const double s = std::sin (std::numbers::pi * (static_cast<double> (n) + 0.5) / length);
            w.pulse[n] = (s * s) * (s * s);
            w.pulseSum += w.pulse[n];
        }
        w.pulseLength = ir.size();
    }
    double sum = 0.0;
    for (double v : ir)
        sum += v;
    const double scale = sum / w.pulseSum;
    for (std::size_t n = 0; n < ir.size(); ++n)
        ir[n] -= scale * w.pulse[n];
}

// The half raised cosine from 1 towards 0 over the last `fade` samples.
const std::vector<double>& fadeGains (RenderWorkspace& w, std::size_t fade)
{
    if (w.fadeLength != fade || w.fadeGains.size() != fade)
    {
        w.fadeGains.resize (fade);
        for (std::size_t i = 0; i < fade; ++i)
            w.fadeGains[i] = 0.5 + 0.5 * std::cos (std::numbers::pi * static_cast<double> (i) / static_cast<double> (fade));
        w.fadeLength = fade;
    }
    return w.fadeGains;
}

bool stopRequested()
{
    return stopFlag != nullptr && stopFlag->load (std::memory_order_relaxed) == 1;
}
}

std::vector<double> render (const Cab& cab, unsigned long N, unsigned long single)
{
    if (cab.driverXy.empty())
        return std::vector<double> (N, 0.0);

    // The transforms need a power of two of at least two points; anything else would
    // be read and written past its end.
    if (N < 2 || (N & (N - 1)) != 0)
        return {};
    const double fs = cab.sampleRate;
    if (! std::isfinite (cab.lengthMs))
        return {};
    unsigned long size = N;
    // A room's reverberant tail needs room in the transform, or it wraps round; the
    // transform grows no further than the model renders.
    if (size > 8192 && cab.roomWidthM > 0)
        while (size < maxRenderLength && static_cast<double> (size) < cab.lengthMs * 1.1 * fs / 1000.0)
            size *= 2;
    const double cut = std::round (cab.lengthMs * fs / 1000.0);
    const double fade = std::round (fs * cab.tailFadeMs / 1000.0);
    if (! (cut > 0))
        return {};
    const auto length = static_cast<std::size_t> (std::min (static_cast<double> (size), cut));
    const std::size_t fadeLength = fade > 0 ? static_cast<std::size_t> (fade) : 0;

    // A closing window wants no IR: nothing is prepared for one.
    if (stopRequested())
        return std::vector<double> (length, 0.0);

    const WorkspaceLease workspace (cab, size, single);
    RenderContext& context = workspace->context;
    const std::size_t blocks = blockCount (size);
    std::atomic<std::size_t> done { 0 };
    forEachBin (blocks + 1, [&context, &done] (unsigned long i) {
        blockResponse (context, i - 1);
        done.fetch_add (1, std::memory_order_relaxed);
    }, single);
    // Cut short by a closing window: what was computed is of no use to anyone.
    if (done.load() != blocks || stopRequested())
        return std::vector<double> (length, 0.0);

    auto& spectrum = context.spectrum;
    spectrum[0] = 0.0;
    auto& samples = workspace->samples;
    samples.resize (length);
    workspace->transform.run (spectrum.data(), samples.data(), length);

    const auto& gains = fadeGains (*workspace, fadeLength);
    std::vector<double> out (length);
    // With a fade longer than the IR the fade starts before the first sample.
    const std::size_t fadeStart = length - std::min (length, fadeLength);
    for (std::size_t n = 0; n < length; ++n)
    {
        const double gain = n >= fadeStart ? gains[n + fadeLength - length] : 1.0;
        const double v = samples[n] * gain;
        // A Cab outside what the model can render must not pass NaN or infinity on.
        if (! std::isfinite (v))
            return {};
        out[n] = v;
    }
    removeDc (out, *workspace);
    return out;
}
}
