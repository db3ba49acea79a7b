/*
 * Renders the impulse responses of one or two microphones and mixes them into a normalised result
 * with optional EQ. Settings become a pair of microphone specs, each spec becomes a cabinet and a
 * text key, and the key decides whether the response held in that microphone's slot can be reused.
 * The responses are then delayed, weighted by their mid-band level, summed and scaled to a peak of
 * 0.5. The EQ comes last and works on the mixed parts, so changing it, the blend, the polarity or
 * the shift needs no new render.
 */
#include "synth/PairRenderer.h"

#include "synth/CabForMic.h"
#include "synth/Fft.h"
#include "synth/Render.h"
#include "synth/RenderContext.h"
#include "synth/StopFlag.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <complex>
#include <exception>
#include <future>
#include <utility>

namespace vantor::synth
{
namespace
{

std::size_t powerOfTwoAtLeast (std::size_t n)
{
    // Gives 1 for 0, 8 for 5, and 8 for 8.
    std::size_t m = 1;
    while (m < n)
        m *= 2;
    return m;
}

// printf's "%.*f" and "%.*g" in the "C" locale, whatever the process locale is.
void appendNumber (std::string& out, double v, std::chars_format format, int precision)
{
    // The longest fixed text asked for here is a sign, 309 digits, a point and 6 decimals, 317
    // characters in all, so the conversion cannot run out of room.
    char text[400];
    const auto end = std::to_chars (text, text + sizeof text, v, format, precision).ptr;
    out.append (text, end);
}

template <typename Integer>
void appendInteger (std::string& out, Integer v)
{
    char text[32];
    const auto end = std::to_chars (text, text + sizeof text, v).ptr;
    out.append (text, end);
}

bool stopRequested()
{
    // Without a flag nothing can be stopped, and only the value 1 counts as a request.
    return stopFlag != nullptr && stopFlag->load (std::memory_order_relaxed) == 1;
}
}

MicSpec micSpecFromPlacement (const State& state, const MicPlacement& placement)
{
    // Position, distance, model and angle come from the placement; the cabinet and room settings
    // come from the state and are the same for both microphones.
    MicSpec spec;
    spec.x = placement.x;
    spec.y = placement.y;
    spec.distance = placement.distance;
    spec.horn = state.horn;
    spec.model = placement.model;
    spec.angle = placement.angle;
    spec.hornDb = state.hornDb;
    spec.back = state.back;
    spec.speaker = state.speaker;
    spec.wall = state.wall;
    spec.cone = state.cone;
    spec.room = state.room;
    return spec;
}

Pair pairFromState (const State& state)
{
    Pair pair;
    pair.a = micSpecFromPlacement (state, state.micA);
    pair.b = micSpecFromPlacement (state, state.micB);
    pair.blend = state.blend;
    pair.align = state.align;
    pair.invert = state.invert;
    // From milliseconds to the seconds that fractionalDelay takes.
    pair.shift = state.shift / 1000.0;
    pair.eq = state.eq;
    // A blend of 0 means A alone. With B off, A is used whether or not it is on; with only B on,
    // its spec moves into A's place so that the single-microphone path renders it.
    if (! state.micB.on)
    {
        pair.blend = 0.0;
    }
    else if (! state.micA.on)
    {
        pair.a = pair.b;
        pair.blend = 0.0;
    }
    return pair;
}

std::string renderCacheKey (const std::string& box, const MicSpec& spec, unsigned long N,
                            double firstArrival, double sampleRate)
{
    std::string key;
    key.reserve (box.size() + spec.model.size() + spec.speaker.size() + spec.cone.size()
                 + spec.room.size() + 128);
    key += box;
    key += '|';
    key += spec.model;
    key += '|';
    key += spec.speaker;
    // Both forms hold two separators, so the later fields keep their places in the key.
    key += spec.wall ? "|wall|" : "||";
    key += spec.cone;
    key += '|';
    key += spec.room;
    // The numbers are never cut short: two settings that print apart must never share
    // an IR, however large a number is.
    const auto fixed = std::chars_format::fixed;
    key += '|';
    appendNumber (key, spec.x, fixed, 6);
    key += '|';
    appendNumber (key, spec.y, fixed, 6);
    key += '|';
    appendNumber (key, spec.distance, fixed, 6);
    key += '|';
    appendInteger (key, spec.horn ? 1 : 0);
    key += '|';
    appendNumber (key, spec.angle, fixed, 4);
    key += '|';
    appendNumber (key, spec.hornDb, fixed, 4);
    key += '|';
    appendInteger (key, spec.back);
    key += '|';
    appendNumber (key, firstArrival, std::chars_format::general, 12);
    key += '|';
    appendInteger (key, N);
    key += '|';
    appendNumber (key, sampleRate, fixed, 0);
    key += '|';
    return key;
}

double earliestArrival (const Cab& cab)
{
    // Works on a copy with the time origin reset, so an origin set earlier neither affects the
    // result nor is lost from the caller's cabinet.
    Cab unaligned = cab;
    unaligned.firstArrivalS = -1.0;
    return firstDirectArrival (unaligned);
}

std::vector<double> fractionalDelay (const std::vector<double>& ir, double delay, double sampleRate)
{
    if (std::abs (delay) < 1e-12 || ir.empty())
        return ir;
    const std::size_t length = ir.size();
    // The transform shifts circularly. At least as many zeros as samples follow the response, so a
    // late tail moves into the padding rather than round to the start; whatever passes the
    // original length is cut off.
    const std::size_t m = powerOfTwoAtLeast (2 * length);
    std::vector<std::complex<double>> x (m);
    std::copy (ir.begin(), ir.end(), x.begin());
    fftInPlaceDouble (x, false);
    // A delay is a phase that falls linearly with frequency; the upper half mirrors
    // the lower so the result stays real.
    const double step = -2.0 * pi * sampleRate * delay / static_cast<double> (m);
    for (std::size_t k = 1; k <= m / 2; ++k)
    {
        const double c = std::cos (step * static_cast<double> (k));
        const double s = std::sin (step * static_cast<double> (k));
        x[k] = { x[k].real() * c - x[k].imag() * s, x[k].real() * s + x[k].imag() * c };
        // The middle bin is its own mirror, so it must not be overwritten with its conjugate. Its
        // imaginary part is cleared below instead, as a real signal has none there.
        if (k < m / 2)
            x[m - k] = std::conj (x[k]);
    }
    x[m / 2].imag (0.0);
    fftInPlaceDouble (x, true);
    std::vector<double> out (length);
    for (std::size_t i = 0; i < length; ++i)
        out[i] = x[i].real();
    return out;
}

// Despite the name this returns a root, so it scales like an amplitude and can divide a gain
// directly. It covers 500 to 2000 Hz: for N = 4096 at 48000 Hz that is bins 42 to 170. N should be
// a power of two, because the transform leaves other lengths as they are. The floor keeps the
// result at 1e-15 or more, so a silent response causes no division by zero.
double irEnergy (unsigned long N, const std::vector<double>& ir, double sampleRate)
{
    const double floorEnergy = 1e-30;
    if (N == 0 || ! (sampleRate > 0.0) || ! std::isfinite (sampleRate))
        return std::sqrt (floorEnergy);
    std::vector<std::complex<double>> x (N);
    const std::size_t count = std::min<std::size_t> (N, ir.size());
    std::copy (ir.begin(), ir.begin() + static_cast<std::ptrdiff_t> (count), x.begin());
    fftInPlaceDouble (x, false);
    const double n = static_cast<double> (N);
    // Below a 4 kHz rate the band would run past the transform's last bin.
    const double top = n - 1.0;
    const auto lo = static_cast<std::size_t> (std::min (top, std::floor (500.0 * n / sampleRate)));
    const auto hi = static_cast<std::size_t> (std::min (top, std::floor (2000.0 * n / sampleRate)));
    double sum = floorEnergy;
    for (std::size_t k = lo; k <= hi; ++k)
        sum += std::norm (x[k]);
    return std::sqrt (sum);
}

double weightedPower (const float* v, std::size_t length, double sampleRate)
{
    const std::size_t m = powerOfTwoAtLeast (std::max<std::size_t> (256, 2 * length));
    std::vector<std::complex<double>> x (m);
    for (std::size_t i = 0; i < length; ++i)
        x[i] = v[i];
    fftInPlaceDouble (x, false);
    double power = 0.0;
    double weights = 0.0;
    for (std::size_t k = 1; k <= m / 2; ++k)
    {
        const double f = static_cast<double> (k) * sampleRate / static_cast<double> (m) / 2000.0;
        // The weight is near 1 at low frequencies, one half at 2 kHz and one fifth at 4 kHz, so
        // treble counts less. The constant bin is left out of the sum.
        const double w = 1.0 / (1.0 + f * f);
        power += w * std::norm (x[k]);
        weights += w;
    }
    return power / weights + 1e-30;
}

void applySections (std::vector<float>& v, const std::vector<Biquad>& sections)
{
    std::vector<double> x (v.begin(), v.end());
    for (const auto& q : sections)
    {
        // Each section starts from silence and filters the output of the one before. The work
        // stays in double and is rounded to float only once, at the end.
        double s1 = 0.0;
        double s2 = 0.0;
        for (double& sample : x)
        {
            const double in = sample;
            const double y = q.b0 * in + s1;
            s1 = q.b1 * in - q.a1 * y + s2;
            s2 = q.b2 * in - q.a2 * y;
            sample = y;
        }
    }
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = static_cast<float> (x[i]);
}

void PairRenderer::clear()
{
    // An empty key matches no built key, as those contain separators, so the next lookup renders
    // again.
    a = {};
    b = {};
}

const std::vector<double>& PairRenderer::lookUp (Slot& slot, const std::string& key, const Cab& cab,
                                                 unsigned long N)
{
    if (slot.key != key)
    {
        // Rendered before the slot is touched: if this throws, the slot still holds its old key
        // with the response that belongs to it.
        auto ir = render (cab, N, 0);
        ++renders;
        slot.key = key;
        slot.ir = std::move (ir);
    }
    return slot.ir;
}

MixedIrs PairRenderer::mixed (const Definitions& defs, const std::string& box, const Pair& pair,
                              unsigned long N, double sampleRate)
{
    // The key does not mention the definitions, so responses from another set must be dropped
    // here. Sets are told apart by address, not by content.
    if (&defs != definitions)
    {
        clear();
        definitions = &defs;
    }

    MixedIrs out;
    // Also taken for a negative or NaN blend. B is not rendered, its slot is left alone, and the
    // separate parts stay empty.
    if (! (pair.blend > 0.0))
    {
        const Cab cab = cabForMic (defs, box, pair.a, sampleRate);
        const auto& ir = lookUp (a, renderCacheKey (box, pair.a, N, -1.0, sampleRate), cab, N);
        // A tiny starting peak turns a silent response into zeros instead of 0 / 0. A peak of 0.2
        // gives a scale of 2.5.
        double peak = 1e-12;
        for (double v : ir)
            peak = std::max (peak, std::abs (v));
        out.mix.resize (ir.size());
        for (std::size_t i = 0; i < ir.size(); ++i)
            out.mix[i] = static_cast<float> (ir[i] * 0.5 / peak);
    }
    else
    {
        // Microphone B keeps its own place and model and shares A's cabinet.
        MicSpec specB = pair.b;
        // Without these copies the two microphones could end up in front of different cabinets.
        specB.horn = pair.a.horn;
        specB.hornDb = pair.a.hornDb;
        specB.back = pair.a.back;
        specB.speaker = pair.a.speaker;
        specB.wall = pair.a.wall;
        specB.cone = pair.a.cone;
        specB.room = pair.a.room;

        Cab cabA = cabForMic (defs, box, pair.a, sampleRate);
        Cab cabB = cabForMic (defs, box, specB, sampleRate);
        const double tA = earliestArrival (cabA);
        const double tB = earliestArrival (cabB);
        // Aligned, each IR starts at its own first arrival; otherwise the earlier
        // arrival is time zero for both and their true time difference stays.
        cabA.firstArrivalS = pair.align ? tA : std::min (tA, tB);
        // With arrivals at 1.0 and 1.5 ms and no alignment, both origins are 1.0 ms and B keeps
        // its lag of 0.5 ms.
        cabB.firstArrivalS = pair.align ? tB : std::min (tA, tB);
        // The keys must be built after the origins are set, since the origin is part of them.
        // Unaligned, moving one microphone can therefore force a new render of the other.
        const std::string keyA = renderCacheKey (box, pair.a, N, cabA.firstArrivalS, sampleRate);
        const std::string keyB = renderCacheKey (box, specB, N, cabB.firstArrivalS, sampleRate);

        if (keyA != a.key && keyB != b.key)
        {
            // Both are needed: B renders on a thread of its own that stops with ours.
            const auto* stop = stopFlag;
            auto pending = std::async (std::launch::async, [&cabB, N, stop] {
                stopFlag = stop;
                return render (cabB, N, 0);
            });
            // An error from A is held back until B has finished, and it takes precedence if both
            // fail. A good response from B is cached even then.
            std::exception_ptr failure;
            try
            {
                lookUp (a, keyA, cabA, N);
            }
            catch (...)
            {
                failure = std::current_exception();
            }
            // B's thread reads cabB, which lives in this frame: it is always waited for.
            try
            {
                auto irB = pending.get();
                // Counted on the calling thread, so the worker never touches the counter or the
                // slots.
                ++renders;
                b.key = keyB;
                b.ir = std::move (irB);
            }
            catch (...)
            {
                if (! failure)
                    failure = std::current_exception();
            }
            if (failure)
                std::rethrow_exception (failure);
        }

        // After the parallel branch both lookups hit the cache; otherwise they render whichever
        // response is out of date. The slots are separate, so the second call cannot invalidate
        // the first reference.
        const auto& irA = lookUp (a, keyA, cabA, N);
        const auto& irB = lookUp (b, keyB, cabB, N);
        const double s = pair.shift;
        // The shift only ever delays: a positive one holds back B, a negative one A.
        const auto shiftedA = s < 0.0 ? fractionalDelay (irA, -s, sampleRate) : irA;
        const auto shiftedB = s > 0.0 ? fractionalDelay (irB, s, sampleRate) : irB;

        // Dividing by the mid-band level makes the blend a ratio between equally loud responses,
        // however far apart their raw levels are.
        const double gA = (1.0 - pair.blend) / irEnergy (N, shiftedA, sampleRate);
        double gB = pair.blend / irEnergy (N, shiftedB, sampleRate);
        if (pair.invert)
            gB = -gB;

        const std::size_t n = std::min (shiftedA.size(), shiftedB.size());
        if (n > 0)
        {
            double peak = 1e-12;
            for (std::size_t i = 0; i < n; ++i)
                peak = std::max (peak, std::abs (shiftedA[i] * gA + shiftedB[i] * gB));
            // One factor serves all three outputs, so the two parts still add up to the mix.
            const double k = 0.5 / peak;
            out.mix.resize (n);
            out.a.resize (n);
            out.b.resize (n);
            for (std::size_t i = 0; i < n; ++i)
            {
                out.a[i] = static_cast<float> (k * shiftedA[i] * gA);
                out.b[i] = static_cast<float> (k * shiftedB[i] * gB);
                out.mix[i] = static_cast<float> (k * (shiftedA[i] * gA + shiftedB[i] * gB));
            }
        }
    }

    // A render cut short by a closing window may sit in the cache: forget both.
    if (stopRequested())
    {
        clear();
        return out;
    }

    const auto sections = designEq (pair.eq, sampleRate);
    if (sections.empty())
        return out;
    // The order sets the index into the levels: mix, A, B. With one microphone the last two are
    // empty and skipped.
    std::vector<float>* parts[] = { &out.mix, &out.a, &out.b };
    for (std::size_t p = 0; p < 3; ++p)
    {
        auto& v = *parts[p];
        if (v.empty())
            continue;
        const double before = weightedPower (v.data(), v.size(), sampleRate);
        applySections (v, sections);
        const double after = weightedPower (v.data(), v.size(), sampleRate);
        // The root turns a power ratio into a gain: four times the power gives 2. It is taken
        // before the rescaling below, which would otherwise be counted as part of the EQ's effect.
        const double ratio = std::sqrt (after / before);
        // The level becomes the engine's gain, which must never be NaN or infinite.
        out.levels[p] = std::isfinite (ratio) ? static_cast<float> (ratio) : 1.0f;
    }
    // Only the mix sets the new peak, and all parts share its scale, so their balance survives the
    // EQ.
    float peak = 1e-12f;
    for (float v : out.mix)
        peak = std::max (peak, std::abs (v));
    for (auto* part : parts)
        for (float& v : *part)
            v = static_cast<float> (static_cast<double> (v) * 0.5 / static_cast<double> (peak));
    return out;
}

MixedOutcome mixedOrError (PairRenderer& renderer, const Definitions& definitions,
                           const std::string& box, const Pair& pair, unsigned long N,
                           double sampleRate)
{
    MixedOutcome outcome;
    try
    {
        outcome.irs = renderer.mixed (definitions, box, pair, N, sampleRate);
    }
    catch (const std::exception& e)
    {
        // Resetting the result ensures that an outcome with an error carries no responses.
        outcome.irs.reset();
        outcome.error = std::string ("The impulse response could not be rendered: ") + e.what();
    }
    catch (...)
    {
        outcome.irs.reset();
        outcome.error = "The impulse response could not be rendered.";
    }
    return outcome;
}
}
