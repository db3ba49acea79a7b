#include "synth/Render.h"

#include "synth/BinResponse.h"
#include "synth/RenderContext.h"

#include <cmath>

namespace vantor::synth
{
namespace
{
// The cut drops the part of the model that falls before time zero along with the
// tail, and with them the zero sum the model has over its whole transform: what is
// left carries a DC offset that no loudspeaker radiates. The sum is taken out as one
// smooth sin^4 pulse spanning the IR, whose spectrum lies below 3 / length (30 Hz for
// 100 ms) with side lobes 47 dB down, so the response above that stays as it was.
void removeDc (std::vector<double>& ir)
{
    const double pi = 3.14159265358979323846;
    const double length = static_cast<double> (ir.size());
    std::vector<double> pulse (ir.size());
    double sum = 0.0, weight = 0.0;
    for (std::size_t n = 0; n < ir.size(); ++n)
    {
        const double s = std::sin (pi * (static_cast<double> (n) + 0.5) / length);
        pulse[n] = (s * s) * (s * s);
        sum += ir[n];
        weight += pulse[n];
    }
    const double scale = sum / weight;
    for (std::size_t n = 0; n < ir.size(); ++n)
        ir[n] -= scale * pulse[n];
}
}

std::vector<double> render (const Cab& cab, unsigned long N, unsigned long single)
{
    if (cab.driverXy.empty())
        return std::vector<double> (N, 0.0);

    const double fs = cab.sampleRate;
    if (! std::isfinite (cab.lengthMs))
        return {};
    unsigned long size = N;
    // A room's reverberant tail needs room in the transform, or it wraps round; the
    // transform grows no further than the model renders.
    if (size > 8192 && cab.roomWidthM > 0)
        while (size < maxRenderLength && static_cast<double> (size) < cab.lengthMs * 1.1 * fs / 1000.0)
            size *= 2;

    RenderContext context = makeRenderContext (cab, size);
    forEachBin (size / 2 + 1, [&context] (unsigned long k) { binResponse (context, k); }, single);

    auto& spectrum = context.spectrum;
    for (unsigned long k = 1; k < size / 2; ++k)
        spectrum[size - k] = std::conj (spectrum[k]);
    spectrum[0] = 0.0;
    fftInPlaceDouble (spectrum, true);

    const double cut = std::round (cab.lengthMs * fs / 1000.0);
    const double fade = std::round (fs * cab.tailFadeMs / 1000.0);
    if (! (cut > 0))
        return {};
    const long length = static_cast<long> (std::min (static_cast<double> (size), cut));
    const long fadeLength = fade > 0 ? static_cast<long> (fade) : 0;
    std::vector<double> out (static_cast<std::size_t> (length));
    const double pi = 3.14159265358979323846;
    for (long n = 0; n < length; ++n)
    {
        double gain = 1.0;
        const long into = n - (length - fadeLength);
        if (fadeLength > 0 && into >= 0)
            gain = 0.5 + 0.5 * std::cos (pi * static_cast<double> (into) / static_cast<double> (fadeLength));
        const double v = spectrum[static_cast<std::size_t> (n)].real() * gain;
        // A Cab outside what the model can render must not pass NaN or infinity on.
        if (! std::isfinite (v))
            return {};
        out[static_cast<std::size_t> (n)] = v;
    }
    removeDc (out);
    return out;
}
}
