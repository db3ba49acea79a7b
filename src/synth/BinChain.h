#pragma once

#include "synth/RenderContext.h"

#include <cstddef>
#include <complex>
#include <cstdint>
#include <memory>
#include <vector>

// The factors of the per-bin model that depend on the frequency and the box but not on
// where the microphone stands: the box's low-frequency alignment, resonances, baffle
// step and echo, the voice-coil filter, the cone's decoupling and drive, the filters of
// the cap, port, rear wave, horn and baffle edges, the noise tails, the room's wall and
// diffuse-field terms and the microphone's own frequency response. A place search
// renders one box at many places; every render of the box shares one chain.
namespace vantor::synth
{
// Real and imaginary parts of one complex factor per bin.
struct BinFactor
{
    std::vector<double> re;
    std::vector<double> im;
};

// How the microphone's off-axis loss applies at a bin.
enum class OffAxis : std::uint8_t
{
    none,    // figure of eight, no loss rated, or at or below 1 kHz
    partial, // exp(tilt · kf), growing with the frequency
    full     // complete from the rated frequency up
};

// One entry per bin of blockCount(size) blocks; factors a Cab does not use stay empty.
struct BinChain
{
    std::size_t size = 0; // N
    std::vector<std::complex<double>> coil; // Hc at all N points (the context keeps a copy)
    std::vector<double> qRe, qIm, kf; // MicBin's proximity term and tilt gain
    std::vector<OffAxis> offAxis;
    BinFactor chain;                  // Wc·U·B·Hc: what every cone source passes through
    BinFactor drive;                  // C: the cone drive with the woofer low-pass
    std::vector<double> lambda;       // [ring · bins + k]: each ring's decoupling
    std::vector<double> lateLevel;    // the decoupled cone floor (with cone jitter)
    std::vector<double> pistonSize;   // K (with a room)
    BinFactor cap;                    // T
    BinFactor port;                   // Pp·leak, times Hc in the volume-velocity form
    BinFactor rear;                   // Wc·Vr·Hc·Lr
    std::vector<double> stepShare;    // aq
    BinFactor horn;                   // Hh
    BinFactor edge;                   // the diffraction filter of one edge
    BinFactor topTail;                // topTailGain · topTail[k] · HP2
    BinFactor boxTail;                // boxTail[k] · boxTailWeight · |HP2 · LP2|
    std::vector<double> wallReflection, backLobe, diffuseMix, diffuseEta; // with a room
    BinFactor mic;                    // Hm
};

// The chain of the context's box at its size, built from the context's box part.
// `single` non-zero builds on the calling thread alone; the stop flag does not cut it
// short.
std::shared_ptr<const BinChain> buildBinChain (const RenderContext& context, unsigned long single);

// Chains and workspaces of transforms larger than this are not kept between renders:
// the application renders at most 32768 points, doubled once by a room's tail.
inline constexpr std::size_t largestSharedSize = 65536;

// The chain of the context's box at its size: the one built before for the same box
// and size when the cache still holds it, else built from the context's box part
// (the first caller builds, later callers of the same box wait for it). `single` non-
// zero builds on the calling thread alone. Safe to call from any thread.
std::shared_ptr<const BinChain> sharedBinChain (const RenderContext& context, unsigned long single);
}
