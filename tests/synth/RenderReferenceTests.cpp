// The render against IRs stored from an earlier build of the model: every built-in
// box at four placements of two microphones, and code-default cabinets with every
// optional source of the model switched on. A faster model must give the same IRs,
// to within 1e-12 of each IR's peak.
//
// The stored file, tests/synth/data/render_references.bin, holds one record per case
// (its name, its sample count and the samples as little-endian IEEE doubles after an
// eight-byte signature and a little-endian case count). To remake it, build this test
// on the tree whose renderer is the reference, with the definitions the references
// are to hold, and run it with the variable naming the file to write:
//
//     LOFTWRIGHT_WRITE_RENDER_REFERENCES=$PWD/tests/synth/data/render_references.bin build/release/tests/synth/synth_tests --gtest_filter='RenderReference.*'
//
// The test then writes the file instead of comparing. It uses only render, cabForMic,
// earliestArrival, the catalogue and the tests' project paths, so the same source
// builds on older trees (with tests/support/ProjectPaths.* copied in where missing).

#include "support/ProjectPaths.h"
#include "synth/Cab.h"
#include "synth/CabForMic.h"
#include "synth/CabinetDefinitions.h"
#include "synth/Catalogue.h"
#include "synth/MicSpec.h"
#include "synth/PairRenderer.h"
#include "synth/Render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace vantor::synth;

namespace
{
struct Case
{
    std::string name;
    Cab cab;
    unsigned long n = 1024;
    unsigned long single = 0;
};

struct Microphone
{
    const char* model;
    double x, y, distance, angle;
};

// Two microphones on one cabinet setting: B shares A's cabinet, as in the pair render.
struct Placement
{
    double rate;
    int back;
    bool horn;
    double hornDb;
    bool wall;
    Microphone a, b;
    bool aligned; // each its own first arrival; otherwise both the earlier one
};

// Every microphone model, position, tilt, back, horn setting and rate the panel offers
// is met on every box.
const Placement placements[] = {
    { 48000.0, -1, true, 0.0, false, { "", -0.3, 0.0, 0.05, 0.0 }, { "u87", 0.4, 0.0, 0.25, 0.0 }, true },
    { 44100.0, 0, false, 0.0, false, { "sm57", 0.8, 0.2, 0.04, 35.0 }, { "ribbon", -0.5, -0.4, 0.12, 0.0 }, false },
    { 48000.0, 1, true, 6.0, false, { "re20", 0.0, 0.0, 0.01, 0.0 }, { "d112", 1.05, 0.0, 0.3, 60.0 }, true },
    { 96000.0, 3, true, -4.0, true, { "u47", -1.0, 0.5, 0.15, 20.0 }, { "md421", 0.2, -0.2, 0.02, 0.0 }, false },
};

MicSpec specOf (const Placement& p, const Microphone& m)
{
    MicSpec spec;
    spec.model = m.model;
    spec.x = m.x;
    spec.y = m.y;
    spec.distance = m.distance;
    spec.angle = m.angle;
    spec.back = p.back;
    spec.horn = p.horn;
    spec.hornDb = p.hornDb;
    spec.wall = p.wall;
    return spec;
}

void addBoxCases (std::vector<Case>& cases)
{
    const auto& definitions = loadDefinitions();
    for (const auto& look : vantor::panelCatalogue().looks)
        for (std::size_t i = 0; i < std::size (placements); ++i)
        {
            const Placement& p = placements[i];
            Cab a = cabForMic (definitions, look.name, specOf (p, p.a), p.rate);
            Cab b = cabForMic (definitions, look.name, specOf (p, p.b), p.rate);
            const double tA = earliestArrival (a);
            const double tB = earliestArrival (b);
            a.firstArrivalS = p.aligned ? -1.0 : std::min (tA, tB);
            b.firstArrivalS = p.aligned ? tB : std::min (tA, tB);
            const std::string name = look.name + "/" + std::to_string (i);
            cases.push_back ({ name + "/a", a, 1024, i % 2 });
            cases.push_back ({ name + "/b", b, 1024, 0 });
        }

    // The lengths the application renders at, on the boxes the searches are timed on.
    const MicSpec spec = specOf (placements[0], placements[0].a);
    cases.push_back ({ "long/4x10-classic", cabForMic (definitions, "4x10-classic", spec, 48000.0), 16384, 0 });
    cases.push_back ({ "long/8x10-classic", cabForMic (definitions, "8x10-classic", spec, 48000.0), 8192, 1 });
}

// A closed box of code defaults with every optional source of the model switched on:
// room, tails, cap, echo, cone jitter, floor, a horn given at the microphone.
Cab everySource()
{
    Cab cab;
    cab.driverXy = { { -0.1, 0.1 }, { 0.1, -0.1 } };
    cab.driverGains = { 1.0, 0.95 };
    ConeMode rocking;
    rocking.hz = 2000.0;
    rocking.q = 5.0;
    rocking.amplitude = 0.3;
    rocking.radialOrder = 2;
    rocking.radialPhase = 0.4;
    rocking.angularOrder = 1;
    rocking.angularPhase = 1.1;
    rocking.asymmetry = 0.2;
    ConeMode breathing = rocking;
    breathing.hz = 3300.0;
    breathing.angularOrder = 0;
    breathing.amplitude = -0.5;
    ConeMode wobble = rocking;
    wobble.hz = 4700.0;
    wobble.angularOrder = 3;
    wobble.radialOrder = 5;
    cab.driverModes = { { rocking, breathing, wobble }, { wobble, rocking } };
    cab.roomWidthM = 4.0;
    cab.roomLengthM = 5.0;
    cab.roomHeightM = 2.5;
    cab.roomAbsorption = 0.2;
    cab.roomAbsorptionHigh = 0.45;
    cab.topTailGain = 0.1;
    cab.boxTailGain = 0.1;
    cab.boxTailOpenGain = 0.05;
    cab.capTopGain = 0.5;
    cab.boxEchoLevel = 0.2;
    cab.boxEchoPaths = 7;
    cab.coneDecoupleFloor = 0.2;
    cab.coilCornerHz = 1200.0;
    cab.floorReflection = 0.8;
    cab.floorGapM = 0.1;
    cab.hasHorn = true;
    cab.hornAtMicGiven = true;
    cab.hornX = 0.2;
    cab.hornY = 0.2;
    cab.hornResponseEq = { { 6000.0, 1.5, -2.0 } };
    cab.sectionOffset = -0.5;
    cab.sectionTiltDeg = 10.0;
    cab.cavityModes = { { 300.0, 5.0, 0.1 }, { 343.0 / 0.8, 5.0, 0.1 } };
    cab.panelModes = { { 160.0, 3.0, 0.05 } };
    cab.bodyEq = { { 800.0, 1.0, 2.0 } };
    cab.micPresenceEq = { { 5000.0, 0.8, 3.0 } };
    cab.micX = 0.4;
    cab.micY = -0.2;
    cab.micAngleDeg = 15.0;
    cab.lengthMs = 40.0;
    return cab;
}

void addModelPathCases (std::vector<Case>& cases)
{
    // Every back with all sources: volume-velocity rear port, open back with its
    // shadow below the step and a back wall, half back.
    for (int back = 0; back < 4; ++back)
    {
        Cab c = everySource();
        c.ported = back == 1;
        c.coneFixedMassFraction = back == 1 ? 0.4 : 0.0;
        c.portRear = back == 1;
        c.portX = 0.2;
        c.portY = -0.25;
        c.openBack = back >= 2;
        c.halfBack = back == 3;
        c.backWallM = back >= 2 ? 0.5 : 0.0;
        c.backWallReflection = 0.7;
        c.openBackFullBelowStep = back == 2;
        c.openBackCavityShare = 0.6;
        cases.push_back ({ "paths/back" + std::to_string (back), c, 1024, 0 });
    }

    // The other forms: a figure of eight with a proximity corner, an area-form front
    // port, a plain horn, the single-path echo, a second woofer low-pass, a microphone
    // low-pass instead of its top corner.
    Cab c = everySource();
    c.roomWidthM = 0.0;
    c.figure8 = true;
    c.proximityCornerHz = 90.0;
    c.ported = true;
    c.portAreaCm2 = 200.0;
    c.hornAtMicGiven = false;
    c.boxEchoPaths = 1;
    c.wooferLowpassSecondHz = 3500.0;
    c.wooferLowpassSecondQ = 0.9;
    c.micTopCornerHz = 0.0;
    c.micLowpassHz = 9000.0;
    c.capTopGain = 0.0;
    c.coneDecoupleFloor = 0.0;
    cases.push_back ({ "paths/figure8-port-horn", c, 2048, 1 });

    // A cardioid with its complete off-axis loss from a low rated frequency, three echo
    // paths and a proximity corner.
    c = everySource();
    c.roomWidthM = 0.0;
    c.micOffAxisHz = 2000.0;
    c.micOffAxisDb = 9.0;
    c.proximityCornerHz = 60.0;
    c.boxEchoPaths = 3;
    cases.push_back ({ "paths/cardioid-loss", c, 1024, 0 });

    // The whole model at the application's length.
    cases.push_back ({ "paths/long", everySource(), 16384, 0 });
}

std::vector<Case> allCases()
{
    std::vector<Case> cases;
    addBoxCases (cases);
    addModelPathCases (cases);
    return cases;
}

std::string referencePath() { return testing_support::sourcePath ("tests/synth/data/render_references.bin"); }

const char signature[8] = { 'L', 'W', 'I', 'R', 'R', 'E', 'F', '1' };

void putWord (std::string& out, std::uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back (static_cast<char> ((v >> (8 * i)) & 0xFF));
}

std::uint64_t takeWord (const std::string& in, std::size_t& at, int bytes)
{
    std::uint64_t v = 0;
    for (int i = 0; i < bytes && at < in.size(); ++i, ++at)
        v |= static_cast<std::uint64_t> (static_cast<unsigned char> (in[at])) << (8 * i);
    return v;
}

std::string encode (const std::vector<std::pair<std::string, std::vector<double>>>& irs)
{
    std::string out (signature, sizeof signature);
    putWord (out, irs.size(), 4);
    for (const auto& [name, ir] : irs)
    {
        putWord (out, name.size(), 2);
        out += name;
        putWord (out, ir.size(), 4);
        for (double v : ir)
            putWord (out, std::bit_cast<std::uint64_t> (v), 8);
    }
    return out;
}

// The stored IRs by case name; empty when the file is missing or malformed.
std::map<std::string, std::vector<double>> decode (const std::string& in)
{
    std::map<std::string, std::vector<double>> irs;
    if (in.size() < sizeof signature || in.compare (0, sizeof signature, signature, sizeof signature) != 0)
        return {};
    std::size_t at = sizeof signature;
    const auto count = takeWord (in, at, 4);
    for (std::uint64_t c = 0; c < count; ++c)
    {
        const auto length = takeWord (in, at, 2);
        if (at + length > in.size())
            return {};
        std::string name = in.substr (at, length);
        at += length;
        const auto samples = takeWord (in, at, 4);
        if (at + samples * 8 > in.size())
            return {};
        std::vector<double> ir (samples);
        for (auto& v : ir)
            v = std::bit_cast<double> (takeWord (in, at, 8));
        irs[name] = std::move (ir);
    }
    return at == in.size() ? irs : std::map<std::string, std::vector<double>> {};
}

std::string readFile (const std::string& path)
{
    std::ifstream in (path, std::ios::binary);
    return std::string (std::istreambuf_iterator<char> (in), {});
}
}

TEST (RenderReference, EveryBoxAndModelPathMatchesTheStoredIrs)
{
    const auto cases = allCases();
    if (const char* target = std::getenv ("LOFTWRIGHT_WRITE_RENDER_REFERENCES"))
    {
        std::vector<std::pair<std::string, std::vector<double>>> irs;
        for (const auto& c : cases)
            irs.emplace_back (c.name, render (c.cab, c.n, c.single));
        std::ofstream out (target, std::ios::binary | std::ios::trunc);
        out << encode (irs);
        out.close();
        ASSERT_TRUE (out.good()) << target;
        GTEST_SKIP() << "wrote " << irs.size() << " reference IRs to " << target;
    }

    const auto stored = decode (readFile (referencePath()));
    ASSERT_EQ (stored.size(), cases.size()) << "missing or unreadable: " << referencePath();
    double worst = 0.0;
    for (const auto& c : cases)
    {
        const auto found = stored.find (c.name);
        ASSERT_NE (found, stored.end()) << c.name;
        const auto& want = found->second;
        const auto got = render (c.cab, c.n, c.single);
        ASSERT_EQ (got.size(), want.size()) << c.name;
        ASSERT_FALSE (want.empty()) << c.name;
        double peak = 0.0, error = 0.0;
        for (std::size_t i = 0; i < want.size(); ++i)
        {
            peak = std::max (peak, std::abs (want[i]));
            error = std::max (error, std::abs (got[i] - want[i]));
        }
        EXPECT_LE (error, 1e-12 * peak) << c.name << ": off by " << error / peak << " of the peak";
        worst = std::max (worst, error / peak);
    }
    std::ostringstream text;
    text << std::scientific << worst;
    RecordProperty ("worst_error_of_peak", text.str());
}
