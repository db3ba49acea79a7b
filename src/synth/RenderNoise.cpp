/*
 * Lists the mirror images of a source in a room, and shapes noise into decaying tails that are
 * returned as spectra. Both tail functions multiply noise by a decay and a fade-in, scale it by
 * its energy while still in time, then transform it in place. roomTailSpectrum receives its noise
 * from the caller, while noiseTailSpectrum draws its own. The seeds are hashes of rounded
 * dimensions, so equal settings repeat the same noise.
 */
#include "synth/RenderContext.h"

#include <algorithm>
#include <cmath>

// The room's images and diffuse tails, the cabinet's noise tails and the hashes that
// seed them: everything random in a render comes from here, and only from the geometry.
namespace vantor::synth
{
namespace
{
// An integer that enters a hash is taken modulo 2^32.
std::uint32_t hashWord (double v)
{
    // Goes through a signed 64-bit integer because converting a negative double straight to an
    // unsigned type is undefined. This way -1 wraps to 0xFFFFFFFF.
    return static_cast<std::uint32_t> (static_cast<std::uint64_t> (static_cast<std::int64_t> (std::round (v))));
}
}

// The shifts and the odd multipliers can each be undone, so different seeds never share a hash.
// Seed 0 gives 0.
std::uint32_t jitterHash (std::uint32_t s)
{
    std::uint32_t h = s ^ (s >> 16);
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

// Mixes a whole word per step and depends on word order, so reordering a caller's list changes its
// noise.
std::uint32_t fnv1aWords (const std::uint32_t* words, std::size_t count)
{
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < count; ++i)
        h = (h ^ words[i]) * 16777619u;
    return h;
}

std::uint32_t noiseTailSeed (const Cab& cab)
{
    // Lengths are hashed in whole millimetres: 0.6 m becomes 1000600, and 0.6001 m gives the same
    // word.
    const std::uint32_t words[] = {
        hashWord (cab.baffleWidthM * 1000.0 + 1000000.0),
        hashWord (cab.baffleHeightM * 1000.0 + 1000000.0),
        hashWord (cab.baffleDepthM * 1000.0 + 1000000.0),
        hashWord (static_cast<double> (cab.driverXy.size()) * 1000.0 + 1000000.0),
    };
    return fnv1aWords (words, 4);
}

std::vector<ImageSource> roomImages (double x, double y, double z, double facing, const RoomWalls& walls)
{
    struct Axis
    {
        double position;
        int offLo, offHi;
    };
    auto axis = [] (double a, double lo, double hi) {
        const double span = 2.0 * (hi - lo);
        // The source itself, its mirror in each wall, and the two double reflections, which shift
        // it by twice the room's span. With walls at 0 and 4 and a source at 1 these are 1, -1, 7,
        // 9 and -7.
        return std::array<Axis, 5> { { { a, 0, 0 }, { 2.0 * lo - a, 1, 0 }, { 2.0 * hi - a, 0, 1 }, { a + span, 1, 1 }, { a - span, 1, 1 } } };
    };
    const auto ax = axis (x, walls.xLo, walls.xHi);
    const auto ay = axis (y, walls.yLo, walls.yHi);
    const auto az = axis (z, walls.zLo, walls.zHi);
    std::vector<ImageSource> images;
    // Six single and eighteen double reflections, less the lone floor image.
    images.reserve (23);
    for (const auto& px : ax)
        for (const auto& py : ay)
            for (const auto& pz : az)
            {
                const int tx = px.offLo + px.offHi;
                const int fl = py.offLo;
                const int ce = py.offHi;
                const int tz = pz.offLo + pz.offHi;
                const int total = tx + fl + ce + tz;
                if (total < 1 || total > 2)
                    continue;
                if (fl == 1 && total == 1)
                    continue; // the plain floor image is part of the direct sum
                ImageSource s;
                s.x = px.position;
                s.y = py.position;
                s.z = pz.position;
                // Only mirrors in the front and back walls turn the source round, and two of them
                // restore it.
                s.facing = (tz % 2 != 0) ? -facing : facing;
                // Floor bounces stay out of the order because they are counted apart, with a
                // reflection factor of their own.
                s.order = tx + ce + tz;
                s.floorCount = fl;
                images.push_back (s);
            }
    return images;
}

std::vector<std::complex<double>> roomTailSpectrum (double absorption, const RoomStats& room)
{
    // The limits keep both the division by `a` and the later a / (1 - a) finite.
    const double a = std::clamp (absorption, 0.01, 0.99);
    // 50 m³ with 85 m² of surface and absorption 0.2 gives 0.47 s.
    const double t60 = 0.161 * room.volume / (room.surface * a); // Sabine
    const double g = std::exp (-6.9 * (room.t1 + room.t2) / t60);
    std::vector<std::complex<double>> buffer (room.size);
    const std::size_t kept = std::min (room.size, room.noise.size());
    double energy = 0.0;
    for (std::size_t i = 0; i < room.noise.size(); ++i)
    {
        const double t = static_cast<double> (i) / room.sampleRate;
        // 6.91 is close to ln 1000, so the amplitude has fallen by 60 dB at t60. The ramp needs t2
        // above t1.
        const double e = std::exp (-6.91 * t / t60) * std::clamp ((t - room.t1) / (room.t2 - room.t1), 0.0, 1.0) * room.noise[i];
        if (i < kept)
            buffer[i] = e;
        // Counts noise beyond the transform too, so a tail cut short keeps its level instead of
        // being scaled up.
        energy += e * e;
    }
    const double r = room.sourceDistance;
    // A square root because the target is an energy. With tailLevel 1, r = 1 m, 80 m² and
    // absorption 0.5 that target is 0.314 before g. Silent noise gets gain 0 rather than a
    // division by zero.
    const double gain = energy > 0 ? std::sqrt (room.tailLevel * 8.0 * pi * r * r / (room.surface * a / (1.0 - a)) * g / energy) : 0.0;
    for (auto& v : buffer)
        v *= gain;
    fftInPlaceDouble (buffer, false);
    return buffer;
}

std::vector<std::complex<double>> noiseTailSpectrum (double timeConstantMs, const Cab& cab, std::size_t size, std::uint32_t variant)
{
    XorShift32 random { noiseTailSeed (cab) ^ variant };
    std::vector<std::complex<double>> x (size);
    double energy = 0.0;
    for (std::size_t i = 0; i < size; ++i)
    {
        // Drawn for the silent samples as well, so sample i always gets the generator's value
        // number i.
        const double u = random.next();
        const double t = static_cast<double> (i) * 1000.0 / cab.sampleRate;
        // Silent for the first millisecond, fading in over 5 ms.
        const double v = std::exp (-t / timeConstantMs) * u * std::clamp ((t - 1.0) / 5.0, 0.0, 1.0);
        x[i] = v;
        energy += v * v;
    }
    // A transform that ends within the silent first millisecond has no energy and stays at zero.
    if (energy != 0.0)
    {
        const double scale = std::sqrt (energy);
        for (auto& v : x)
            v /= scale;
    }
    fftInPlaceDouble (x, false);
    return x;
}

std::uint32_t roomNoiseSeed (const MicFrame& mic, const Cab& cab)
{
    // The microphone's quarter-metre cell and the room's size, so the same setting
    // always hears the same room.
    auto cell = [] (double v) { return hashWord (std::round (4.0 * v) * 1000.0 + 1000000.0); };
    auto metres = [] (double v) { return hashWord (v * 1000.0 + 1000000.0); };
    const std::uint32_t words[] = { cell (mic.x), cell (mic.y), cell (mic.z), metres (cab.roomWidthM), metres (cab.roomLengthM), metres (cab.roomHeightM) };
    return fnv1aWords (words, 6);
}
}
