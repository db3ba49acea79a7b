#pragma once

#include "synth/Cab.h"
#include "synth/CabinetDefinitions.h"
#include "synth/EqDesign.h"
#include "synth/MicSpec.h"
#include "synth/State.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The two-microphone render: the one entry from a State to the IRs that the rest of
// the system plays, draws and writes. The physical model renders one microphone at a
// time; this layer decides which renders are needed, keeps the last IR of each
// microphone, and then shifts, balances, inverts, blends, equalises and normalises.
namespace vantor::synth
{
// What one render needs from the State.
struct Pair
{
    MicSpec a;
    MicSpec b;
    double blend = 0.0; // share of B, 0..1
    bool align = true;
    bool invert = false;
    double shift = 0.0; // extra delay of B in seconds; negative delays A
    EqBlock eq;
};

// The result of a render. All three vectors carry one scale, so a + b equals mix point
// by point (up to float rounding); with one microphone only mix is filled. levels say
// by how much the EQ changed the weighted power of mix, a and b.
struct MixedIrs
{
    std::vector<float> mix;
    std::vector<float> a;
    std::vector<float> b;
    std::array<float, 3> levels { 1.0f, 1.0f, 1.0f };
};

MicSpec micSpecFromPlacement (const State& state, const MicPlacement& placement);

// Both microphone specs with blend, align, invert, shift (ms to s) and EQ. With B off
// the blend is 0 (A alone, whatever A's own flag says); with only B on, B takes A's
// place and the blend is 0.
Pair pairFromState (const State& state);

// A renderer that remembers the last IR of each microphone, so that a change of the
// blend, shift, polarity or EQ alone renders nothing. One thread at a time.
class PairRenderer
{
public:
    struct Slot
    {
        std::string key;
        std::vector<double> ir;
    };

    // Renders the pair at N points (a power of two) and the given rate. Microphone B
    // renders on a second thread when both microphones need a render. A failure (an
    // allocation, a thread that cannot start) passes on as an exception once every
    // thread this call started has finished; the cache then still holds only IRs
    // that match their keys. When the thread's stop flag reads 1 after mixing, the
    // cache is emptied and the unequalised mix is returned.
    MixedIrs mixed (const Definitions& definitions, const std::string& box, const Pair& pair,
                    unsigned long N, double sampleRate);

    const Slot& slotA() const { return a; }
    const Slot& slotB() const { return b; }

    // Microphone renders this renderer has run since it was made.
    unsigned long renderCount() const { return renders; }

private:
    const std::vector<double>& lookUp (Slot& slot, const std::string& key, const Cab& cab,
                                       unsigned long N);
    void clear();

    Slot a;
    Slot b;
    const Definitions* definitions = nullptr; // identity only, not owned
    unsigned long renders = 0;
};

// The same call with every failure turned into a value: the mix, or the reason there
// is none. For the jobs that own a renderer: nothing may throw past them.
struct MixedOutcome
{
    std::optional<MixedIrs> irs;
    std::string error;
};
MixedOutcome mixedOrError (PairRenderer& renderer, const Definitions& definitions,
                           const std::string& box, const Pair& pair, unsigned long N,
                           double sampleRate);

// The cache key of one microphone render: every input of the render, printed with
// fixed precision, so two renders share an IR exactly when their keys print alike.
std::string renderCacheKey (const std::string& box, const MicSpec& spec, unsigned long N,
                            double firstArrival, double sampleRate);

// The microphone's time zero in seconds: the earliest direct arrival of any source
// (cone points on the render's ring grid, cap, port, horn mouth, open back, edges),
// so a horn or port nearer than every cone point is never cut away. 0 with no driver.
double earliestArrival (const Cab& cab);

// The IR delayed by any fraction of a sample (negative: advanced), by a phase ramp
// over a transform twice as long as the IR, so nothing wraps round. Keeps the length.
std::vector<double> fractionalDelay (const std::vector<double>& ir, double delay, double sampleRate);

// The level of the 500 Hz to 2 kHz band of the IR's first N points (an N-point
// transform): dividing each microphone by its own makes the blend a balance of
// equally loud microphones in the midrange. At least 1e-15.
double irEnergy (unsigned long N, const std::vector<double>& ir, double sampleRate);

// Mean power of the spectrum weighted towards the low mids (a first-order roll-off
// above 2 kHz): the loudness measure behind the EQ level ratios.
double weightedPower (const float* v, std::size_t length, double sampleRate);

// Runs the sections over the vector in list order, each from a zero state, as
// transposed direct form II in double precision.
void applySections (std::vector<float>& v, const std::vector<Biquad>& sections);
}
