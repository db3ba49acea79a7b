#pragma once

#include "synth/Cab.h"
#include "synth/ConeGrid.h"
#include "synth/DelayTable.h"
#include "synth/EqDesign.h"
#include "synth/Fft.h"
#include "synth/ModeRings.h"
#include "synth/RenderComplex.h"

#include <array>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Everything about one microphone render that does not depend on the frequency,
// prepared for the per-block model: the render context and the records it is made of.
namespace vantor::synth
{
inline constexpr double soundSpeed = 343.0; // m/s
inline constexpr double pi = 3.14159265358979323846;

// A mirror image of a source in the room. facing +1 radiates towards +z (the
// listening side), -1 towards -z.
struct ImageSource
{
    double x = 0, y = 0, z = 0;
    double facing = 1;
    int order = 0;      // reflections off walls, ceiling, front and back walls
    int floorCount = 0; // reflections off the floor
};

// Microphone position and unit axis; the axis points from the microphone towards
// the cabinet.
struct MicFrame
{
    double x = 0, y = 0, z = 0;
    double ax = 0, ay = 0, az = -1;
};

// A source direction as the microphone sees it, reduced to the terms that do not
// depend on the frequency (see micResponse). Its response at one frequency is
// (alpha + beta·q)·exp(tilt·kf) with q and kf from MicBin.
struct SeenSource
{
    double distance = 0;
    double alpha = 0; // 0.5 + 0.5·c for a cardioid, c for a figure of eight
    double beta = 0;  // the proximity term's weight
    double tilt = 0;  // off-axis loss in units of a quarter of the rated loss
};

// The frequency-dependent half of the microphone response, once per bin.
struct MicBin
{
    Cx q;           // 1/(j·f), times the proximity corner's high-pass when it has one
    double kf = 0;  // natural-log gain per unit of tilt
    bool figure8 = false;
    bool top = false; // at or above the rated off-axis frequency: the loss is complete
};

// kf of MicBin at and above the rated off-axis frequency, where the loss stops growing.
double topTiltGain (const Cab& cab);

MicBin micBin (const Cab& cab, double f);
SeenSource seeSource (const Cab& cab, const MicFrame& frame, double dx, double dy, double dz);
inline Cx seenResponse (const SeenSource& s, const MicBin& m)
{
    const Cx base { s.alpha + s.beta * m.q.re, s.beta * m.q.im };
    if (m.figure8 || s.tilt == 0.0 || m.kf == 0.0)
        return base;
    return base * std::exp (s.tilt * m.kf);
}

// A point source other than the cone grid, prepared once: where it sits relative
// to the microphone, its path length and its floor-image weight.
struct PointSource
{
    SeenSource seen;
    double path = 0;   // metres travelled, for the delay
    double weight = 1; // 1, or the floor's reflection factor for the mirror image
    double level = 0;  // the real factor of its sum: weight, distance terms, driver gain
    double pass = 1;   // an open back's rear source: the share the box does not shadow
    std::size_t delay = 0; // its row of the context's sourceDelays
};

// The cone grids of all drivers as the microphone sees them, laid out flat for the
// per-block sums: index = (driver · images + image) · 112 + point. alpha and beta are
// the SeenSource terms times the point's amplitude (cone weight · image weight /
// distance), so a term at bin k is (alpha + beta·q)·loss·e^(-j·ω_k·lag). Each quantity
// is an array of its own so the per-block loops run over them with vector instructions.
struct ConeField
{
    std::size_t images = 1;       // 1, or 2 with a floor reflection
    std::size_t perDriver = 0;    // 112 · images
    std::vector<double> alpha;
    std::vector<double> beta;
    std::vector<double> tilt;
    std::vector<double> fullLoss; // exp(tilt · topTiltGain): the off-axis loss once complete
    double maxTilt = 0;           // how far the loss can change from bin to bin
    DelayTable delays;            // lag = distance/343 - t0
};

// A room image as the microphone sees it, prepared once per placement.
struct SeenImage
{
    SeenSource seen;
    double facingCosine = 0; // u: the image radiates towards the microphone when >= 0
    double across = 0;       // sqrt(1 - u²): the sine of the angle off the image's axis
    double level = 1;        // floorReflection^floorCount
    int order = 0;           // reflections off walls, ceiling, front and back walls
};

struct BinChain;

// The context of one microphone render. Its box part depends on the cabinet and the
// transform size only: the cone grids, jitter and mode shapes, the voice-coil filter,
// the peak sections, the reference microphone, the room images, the noise tails and
// the shared per-bin chain (BinChain.h). Its placement part depends on where the
// microphone stands: the microphone frame, the first arrival, the distance sums, the
// cone field, the point sources and the room's seen images and diffuse tails. A
// context is kept from render to render; preparing it again for a Cab of the same box
// rebuilds only the placement part, in the buffers it already has. Once prepared it is
// only read by the block workers, which write their own spectrum elements.
struct RenderContext
{
    const Cab* cab = nullptr;
    std::size_t size = 0;
    std::vector<Biquad> bodySections;
    double baffleStepDb = 0;
    double baffleStepHz = 0;
    std::vector<std::vector<ConePoint>> conePoints;
    std::vector<std::vector<double>> jitter;
    std::vector<std::vector<std::vector<double>>> modeShapes; // [driver][mode][point]
    int floorImages = 1;
    MicFrame mic;
    double floorY = 0;
    double firstArrival = 0;
    std::vector<std::complex<double>> coilSpectrum;
    double baffleRadius = 0;
    std::vector<std::vector<ImageSource>> frontImages;
    std::array<double, 2> firstDriver {};
    double rimExtra = 0;
    double directSum = 0;
    std::vector<std::vector<ImageSource>> rearImages;
    std::vector<Biquad> hornSections;
    MicFrame referenceMic;
    std::array<double, 3> hornToReference {};
    double hornReferenceDistance = 0;
    double referenceSum = 0;
    std::array<std::array<double, 2>, 4> edges {};
    std::vector<std::complex<double>> topTail;
    std::vector<std::complex<double>> boxTail;
    double boxTailWeight = 0;
    std::vector<std::complex<double>> roomTailLow;
    std::vector<std::complex<double>> roomTailHigh;
    std::vector<Biquad> micSections;
    std::vector<std::complex<double>> spectrum;

    // Box part, prepared for the blocks.
    Cab box;                   // the Cab the box part was built for, placement left out
    std::array<double, coneRings> ringLevel {}; // summed weight of each ring
    std::array<double, coneRings> ringRho {};
    double weightSum = 0;
    ModeRings modeRings;
    DelayTable jitterDelays;   // lag = each point's jitter, [driver · 112 + point]
    SeenSource referenceHorn;  // the horn as the section's own microphone sees it
    std::shared_ptr<const BinChain> chain;

    // Placement part.
    double micDistance = 0;    // the Cab's distance, never below 1 mm
    double centreDistance = 0; // r0: first driver's centre at cone depth to the microphone
    ConeField cone;
    DelayTable sourceDelays;                           // of every point source below
    std::vector<std::vector<PointSource>> capSources;  // per driver, per floor image
    std::vector<PointSource> portSources;              // per floor image
    std::vector<PointSource> hornSources;              // per floor image
    std::vector<std::vector<PointSource>> rearSources; // per driver, per floor image
    std::vector<std::vector<PointSource>> wallSources; // per driver, back-wall images
    std::array<PointSource, 4> edgeSources {};         // path = in-plane run + flight
    std::vector<std::vector<SeenImage>> frontSeen;     // per driver, with a room
    std::vector<std::vector<SeenImage>> rearSeen;
    std::array<SeenSource, 6> diffuseAxes {};          // the six directions of the diffuse field
};

// The most points a render's room tail and transform grow to (2^20: 22 s at 48 kHz).
// A longer Cab length would ask for buffers that no machine holds.
inline constexpr std::size_t maxRenderLength = std::size_t { 1 } << 20;

// Prepares `context` for a render of `cab` at transform size `size` (a power of two):
// the box part only when the context last served another box or size, the placement
// part always. The Cab must have at least one driver, and it must outlive the use of
// the context. Allocates only where a buffer has to grow. `single` non-zero keeps the
// work on the calling thread.
void prepareRenderContext (RenderContext& context, const Cab& cab, std::size_t size, unsigned long single);

// The placement part alone (RenderPlacement.cpp), for a context whose box part was
// built for the Cab's box.
void preparePlacement (RenderContext& context, const Cab& cab);

// Whether the context's box part was built for the box of `cab` at `size`.
bool servesBox (RenderContext& context, const Cab& cab, std::size_t size);

// A context prepared from scratch.
RenderContext makeRenderContext (const Cab& cab, std::size_t size);

// The blocks that cover bins 0 .. N/2 of a transform of `size` points.
inline std::size_t blockCount (std::size_t size) { return size / 2 / blockBins + 1; }

// The Cab with the microphone's placement (position, distance, tilt, first arrival)
// taken out: what the box part of a context and the bin chain depend on.
Cab boxOf (const Cab& cab);

// Time zero of a render, in seconds: the Cab's own first arrival when it gives one
// (>= 0), else the earliest arrival of any direct source (cone points, cap, port,
// horn mouth, open back and baffle edges), so that no direct sound lands before
// the start of the IR and wraps round to its end.
double firstDirectArrival (const Cab& cab);

// The first- and second-order images of a source at (x, y, z) in a room with the
// given walls; the lone floor reflection is left out (the model adds it itself).
struct RoomWalls
{
    double xLo = 0, xHi = 0, yLo = 0, yHi = 0, zLo = 0, zHi = 0;
};
std::vector<ImageSource> roomImages (double x, double y, double z, double facing, const RoomWalls& walls);

// Statistics of the room that its diffuse tail is built from.
struct RoomStats
{
    double volume = 0;
    double surface = 0;
    double t1 = 0, t2 = 0;         // onset and full level of the diffuse field, seconds
    double sourceDistance = 0;     // first driver's centre to the microphone, m
    double tailLevel = 1;          // the Cab's roomTail
    double sampleRate = 48000;
    std::size_t size = 0;          // N
    std::vector<double> noise;     // one value per sample of the IR length
};
std::vector<std::complex<double>> roomTailSpectrum (double absorption, const RoomStats& room);

// A decaying noise tail of unit energy, seeded by the box's size and driver count.
std::vector<std::complex<double>> noiseTailSpectrum (double timeConstantMs, const Cab& cab, std::size_t size, std::uint32_t variant);

// Deterministic random values: a per-point hash for the cone jitter, FNV-1a over
// 32-bit words for the seeds, and a 32-bit xorshift generator.
std::uint32_t jitterHash (std::uint32_t seed);
std::uint32_t fnv1aWords (const std::uint32_t* words, std::size_t count);
std::uint32_t noiseTailSeed (const Cab& cab);
// The room noise's seed: the microphone's quarter-metre cell and the room's size.
std::uint32_t roomNoiseSeed (const MicFrame& mic, const Cab& cab);

struct XorShift32
{
    std::uint32_t state;
    // Advances the state, then maps it to [-1, 1).
    double next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double> (state) * (1.0 / 2147483648.0) - 1.0;
    }
};
}
